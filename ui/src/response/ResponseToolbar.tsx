import { Copy, Link2 } from "lucide-react";
import { formatNumber, translate } from "../core/i18n";
import type { BodyView } from "./displayText";
import type { ResponseViewState } from "./viewState";

export interface ResponseToolbarProps {
  state: ResponseViewState;
  headerCount: number;
  canBind: boolean;
  onChange(next: ResponseViewState): void;
  onBind(): void;
  onCopy(): void;
}

const views: readonly [BodyView, string][] = [
  ["pretty", "Pretty"],
  ["raw", "Raw"],
];

// The Body and Headers tabs; on Body also binding, the view switch, search and copying.
export function ResponseToolbar({
  state,
  headerCount,
  canBind,
  onChange,
  onBind,
  onCopy,
}: ResponseToolbarProps) {
  const onBody = state.tab === "body";
  return (
    <div className="response-toolbar">
      <div className="response-tabs" role="tablist">
        <button
          type="button"
          role="tab"
          aria-selected={onBody}
          className={onBody ? "active" : undefined}
          onClick={() => onChange({ ...state, tab: "body" })}
        >
          {/* The tab names read the same in every language. */}
          Body
        </button>
        <button
          type="button"
          role="tab"
          aria-selected={!onBody}
          className={onBody ? undefined : "active"}
          onClick={() => onChange({ ...state, tab: "headers" })}
        >
          Headers <span className="response-tab-count">{formatNumber(headerCount)}</span>
        </button>
      </div>
      {onBody && (
        <div className="response-tools">
          <button type="button" className="secondary small" disabled={!canBind} onClick={onBind}>
            <Link2 size={14} aria-hidden="true" />
            {translate(" Değişkene bağla")}
          </button>
          <div className="segmented">
            {views.map(([view, label]) => (
              <button
                key={view}
                type="button"
                aria-pressed={state.view === view}
                onClick={() => onChange({ ...state, view })}
              >
                {translate(label)}
              </button>
            ))}
          </div>
          <input
            type="search"
            className="response-search"
            placeholder={translate("Yanıtta ara")}
            aria-label={translate("Yanıtta ara")}
            value={state.search}
            onChange={(event) => onChange({ ...state, search: event.target.value })}
          />
          <button
            type="button"
            className="icon subtle"
            title={translate("Yanıtı kopyala")}
            aria-label={translate("Yanıtı kopyala")}
            onClick={onCopy}
          >
            <Copy size={15} aria-hidden="true" />
          </button>
        </div>
      )}
    </div>
  );
}
