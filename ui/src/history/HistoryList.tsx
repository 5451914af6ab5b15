import type { MenuItem } from "../components/menus/actionIcons";
import { useContextMenu } from "../components/menus/useContextMenu";
import { translate, uiLocale } from "../core/i18n";
import { outcome, recordedAt } from "./historyPaging";
import type { HistorySummary } from "./historyRecords";

export interface HistoryListProps {
  entries: readonly HistorySummary[];
  selectedId: string | null;
  loading: boolean;
  hasMore: boolean;
  onOpen(summary: HistorySummary): void;
  onOpenAsRequest(summary: HistorySummary): void;
  onCopyUrl(summary: HistorySummary): void;
  onLoadMore(): void;
}

// The recorded sends, newest first, each with its menu, and the button for the next page.
export function HistoryList(props: HistoryListProps) {
  const menu = useContextMenu();
  const items = (summary: HistorySummary): MenuItem[] => [
    { action: "open", label: translate("Kaydı incele"), onSelect: () => props.onOpen(summary) },
    {
      action: "add-request",
      label: translate("Kayıttan yeni istek aç"),
      onSelect: () => props.onOpenAsRequest(summary),
    },
    {
      action: "copy-url",
      label: translate("URL’yi kopyala"),
      separator: true,
      onSelect: () => props.onCopyUrl(summary),
    },
  ];
  return (
    <div className="history-list">
      {props.entries.length === 0 && !props.loading && (
        <p className="hint">{translate("Henüz gönderim yok.")}</p>
      )}
      {props.entries.map((summary) => {
        const result = outcome(summary);
        const selected = summary.id === props.selectedId;
        return (
          <button
            key={summary.id}
            type="button"
            className={selected ? "history-item selected" : "history-item"}
            onClick={() => props.onOpen(summary)}
            {...menu.bind(summary.name, items(summary))}
          >
            <span className={`method method-${summary.method.toLowerCase()}`}>
              {summary.method}
            </span>
            <strong className="history-name">{summary.name}</strong>
            <span className="history-time">{recordedAt(summary.createdAt, uiLocale())}</span>
            <span className="history-url">{summary.url}</span>
            <span className={result.className}>{result.text}</span>
          </button>
        );
      })}
      {props.hasMore && (
        <button
          type="button"
          className="secondary small history-more"
          disabled={props.loading}
          onClick={props.onLoadMore}
        >
          {translate(props.loading ? "Yükleniyor…" : "Daha fazla yükle")}
        </button>
      )}
      {menu.menu}
    </div>
  );
}
