import { useCallback, useEffect, useRef, useState } from "react";
import { listHistory } from "../core/commands";
import { failureMessage } from "../core/workspaceStore";
import { latestOnly, mayHaveMore, mergePage } from "./historyPaging";
import { readSummary, type HistorySummary } from "./historyRecords";

export type HistoryScope = "all" | "collection";

export interface HistoryPages {
  entries: HistorySummary[];
  loading: boolean;
  hasMore: boolean;
  // Loads the page at the offset: 0 reloads the list, any other appends.
  load(offset: number): void;
}

// The summaries loaded so far for a scope. Only the answer of the latest load counts: one that
// arrives after the scope changed or a newer load began is dropped. `onError` receives the
// failure text of a load, and an empty text when a load begins.
export function useHistoryPages(
  scope: HistoryScope,
  collectionId: string | undefined,
  onError: (text: string) => void,
): HistoryPages {
  const [entries, setEntries] = useState<HistorySummary[]>([]);
  const [loading, setLoading] = useState(false);
  const [hasMore, setHasMore] = useState(true);
  const [gate] = useState(latestOnly);
  const reportError = useRef(onError);
  reportError.current = onError;
  const filter = scope === "collection" ? collectionId : undefined;

  const load = useCallback(
    (offset: number) => {
      const current = gate.begin();
      setLoading(true);
      reportError.current("");
      listHistory(offset, filter).then(
        (answer) => {
          if (!current()) return;
          const page = (Array.isArray(answer) ? answer : []).map(readSummary);
          setEntries((listed) => mergePage(listed, page, offset));
          setHasMore(mayHaveMore(page));
          setLoading(false);
        },
        (error: unknown) => {
          if (!current()) return;
          reportError.current(failureMessage(error));
          setLoading(false);
        },
      );
    },
    // A change of scope or of the current collection reloads the list, even when the filter
    // stays the same.
    [gate, scope, collectionId],
  );

  useEffect(() => load(0), [load]);

  return { entries, loading, hasMore, load };
}
