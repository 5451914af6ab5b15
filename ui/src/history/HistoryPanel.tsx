import { ArrowLeft, Clock, RefreshCw, Trash2 } from "lucide-react";
import { useState, type ReactNode } from "react";
import { clearHistory, readHistory } from "../core/commands";
import { translate } from "../core/i18n";
import { translateMessage } from "../core/messageText";
import type { SavedRequest } from "../core/workspace";
import { failureMessage } from "../core/workspaceStore";
import { useLanguage } from "../hooks/useLanguage";
import "../styles/history.css";
import { HistoryDetail } from "./HistoryDetail";
import { latestOnly } from "./historyPaging";
import { HistoryList } from "./HistoryList";
import { readEntry, type HistoryEntry, type HistorySummary } from "./historyRecords";
import { requestFromHistory } from "./requestFromHistory";
import { useHistoryPages, type HistoryScope } from "./useHistoryPages";

export interface HistoryPanelProps {
  // The current collection: the one holding the open request, else the first; absent without
  // any collection.
  collectionId?: string;
  onBack(): void;
  // Adds the request to the collection with that id (or the current one) and opens it.
  onOpenAsRequest(request: SavedRequest, collectionId: string): void;
}

const clearQuestion = "Kalıcı gönderim geçmişi silinsin mi? Bu işlem geri alınamaz.";

function IconButton(props: { label: string; onClick(): void; children: ReactNode }) {
  return (
    <button
      type="button"
      className="icon"
      title={translate(props.label)}
      aria-label={translate(props.label)}
      onClick={props.onClick}
    >
      {props.children}
    </button>
  );
}

// The History page: recorded sends page by page, one entry in full, clearing, and reopening an
// entry as a new request.
export function HistoryPanel({ collectionId, onBack, onOpenAsRequest }: HistoryPanelProps) {
  useLanguage();
  const [scope, setScope] = useState<HistoryScope>("all");
  const [selected, setSelected] = useState<HistoryEntry | null>(null);
  const [error, setError] = useState("");
  const [reads] = useState(latestOnly);
  const pages = useHistoryPages(scope, collectionId, setError);

  const inspect = async (summary: HistorySummary) => {
    const current = reads.begin();
    try {
      const entry = readEntry(await readHistory(summary.id));
      if (!current()) return;
      setSelected(entry);
      setError("");
    } catch (failure) {
      if (current()) setError(failureMessage(failure));
    }
  };
  const openAsRequest = (entry: HistoryEntry | null) => {
    if (entry === null) return;
    const made = requestFromHistory(entry);
    if ("refusal" in made) setError(made.refusal);
    else onOpenAsRequest(made.request, entry.collectionId);
  };
  const readAndOpen = async (summary: HistorySummary) => {
    try {
      openAsRequest(readEntry(await readHistory(summary.id)));
    } catch (failure) {
      setError(failureMessage(failure));
    }
  };
  const copyUrl = async (summary: HistorySummary) => {
    try {
      await navigator.clipboard.writeText(summary.url);
    } catch (failure) {
      setError(failureMessage(failure));
    }
  };
  const changeScope = (next: HistoryScope) => {
    reads.begin();
    setSelected(null);
    setScope(next);
  };
  const clear = async () => {
    if (!window.confirm(translate(clearQuestion))) return;
    try {
      await clearHistory();
      reads.begin();
      setSelected(null);
      pages.load(0);
    } catch (failure) {
      setError(failureMessage(failure));
    }
  };

  return (
    <div className="history-page">
      <div className="history-top">
        <button type="button" className="secondary" onClick={onBack}>
          <ArrowLeft size={15} aria-hidden="true" />
          {translate(" İsteklere dön")}
        </button>
        <h1>
          <Clock size={17} aria-hidden="true" />
          {translate(" Gönderim geçmişi")}
        </h1>
        <select value={scope} onChange={(event) => changeScope(event.target.value as HistoryScope)}>
          <option value="all">{translate("Tüm koleksiyonlar")}</option>
          <option value="collection">{translate("Bu koleksiyon")}</option>
        </select>
        <IconButton label="Geçmişi yenile" onClick={() => pages.load(0)}>
          <RefreshCw size={15} aria-hidden="true" />
        </IconButton>
        <IconButton label="Geçmişi temizle" onClick={() => void clear()}>
          <Trash2 size={15} aria-hidden="true" />
        </IconButton>
      </div>
      <p className="hint history-hint">
        {translate(
          "Son 500 gönderim bu cihazda saklanır. Gizli değerler gizlenir; yanıtlar kayıt başına 128 KB ile sınırlıdır. Kayıttan yeni istek açarken gizli alanları yeniden doldurun.",
        )}
      </p>
      {error !== "" && <div className="error-banner">{translateMessage(error)}</div>}
      <div className="history-layout">
        <HistoryList
          entries={pages.entries}
          selectedId={selected?.id ?? null}
          loading={pages.loading}
          hasMore={pages.hasMore}
          onOpen={(summary) => void inspect(summary)}
          onOpenAsRequest={(summary) => void readAndOpen(summary)}
          onCopyUrl={(summary) => void copyUrl(summary)}
          onLoadMore={() => pages.load(pages.entries.length)}
        />
        <HistoryDetail entry={selected} onOpenAsRequest={() => openAsRequest(selected)} />
      </div>
    </div>
  );
}
