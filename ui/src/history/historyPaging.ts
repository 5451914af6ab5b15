// The list of the History page: pages of summaries joined in answer order, and what each item
// says about its outcome.
import { translate } from "../core/i18n";
import type { HistorySummary } from "./historyRecords";

// The history commands answer at most this many summaries per page.
export const historyPageSize = 30;

// A first page replaces the list. A later page is appended without the entries already listed:
// sends recorded since the list was loaded shift the offsets, so a page can repeat some.
export function mergePage(
  listed: readonly HistorySummary[],
  page: readonly HistorySummary[],
  offset: number,
): HistorySummary[] {
  if (offset === 0) return [...page];
  const shown = new Set(listed.map((entry) => entry.id));
  return [...listed, ...page.filter((entry) => !shown.has(entry.id))];
}

// A full page may have more behind it; only a shorter one is known to be the last.
export function mayHaveMore(page: readonly HistorySummary[]): boolean {
  return page.length === historyPageSize;
}

export interface Outcome {
  text: string;
  className: "history-ok" | "history-error";
}

// The status, or the word for an error for a send without one, followed by the time when there
// is one.
export function outcome(summary: HistorySummary): Outcome {
  const failed = summary.status === null || summary.status === 0;
  const status = failed ? translate("Hata") : String(summary.status);
  const time = summary.elapsedMs === null ? "" : ` · ${summary.elapsedMs} ms`;
  const ok = !failed && summary.status! < 400;
  return { text: status + time, className: ok ? "history-ok" : "history-error" };
}

export function recordedAt(createdAt: number, locale: string): string {
  return new Date(createdAt).toLocaleString(locale);
}

// Gives each load a turn; an answer counts only while its load is the latest one begun.
export function latestOnly(): { begin(): () => boolean } {
  let current = 0;
  return {
    begin() {
      current += 1;
      const turn = current;
      return () => turn === current;
    },
  };
}
