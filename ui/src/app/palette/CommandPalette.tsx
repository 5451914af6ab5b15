import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { translate } from "../../core/i18n";
import type { Workspace } from "../../core/workspace";
import { useLanguage } from "../../hooks/useLanguage";
import { buildPaletteItems, filterPaletteItems, type PaletteItem } from "./paletteItems";

export interface CommandPaletteProps {
  workspace: Workspace;
  onChoose: (item: PaletteItem) => void;
  onClose: () => void;
}

const resultsId = "command-results";
const resultId = (index: number) => `command-${index}`;

// The request's method leads its detail; it is shown in the method's colour.
function Detail({ item }: { item: PaletteItem }) {
  const cut = item.kind === "request" ? item.detail.indexOf(" · ") : -1;
  if (cut < 0) return <span>{item.detail}</span>;
  const method = item.detail.slice(0, cut);
  return (
    <span>
      <span className={`method-${method.toLowerCase()}`}>{method}</span>
      {item.detail.slice(cut)}
    </span>
  );
}

// The keyboard-first search over requests, flows and environments. It keeps every key it receives
// from the window's shortcuts.
export function CommandPalette({ workspace, onChoose, onClose }: CommandPaletteProps) {
  const language = useLanguage();
  const { collections, flows } = workspace;
  const items = useMemo(
    () => buildPaletteItems({ collections, flows }),
    // The items hold translated texts.
    [collections, flows, language],
  );
  const [query, setQuery] = useState("");
  const [selected, setSelected] = useState(0);
  const results = useMemo(() => filterPaletteItems(items, query), [items, query]);
  const searchRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const [returnTo] = useState(() => document.activeElement);
  const mounted = useRef(false);
  // The results may shrink under the selection when the workspace changes while the palette is open.
  const active = Math.min(selected, Math.max(0, results.length - 1));

  // The focus goes back on the next frame, once the palette is gone; a remount in between (the
  // development double mount) keeps it.
  useEffect(() => {
    mounted.current = true;
    searchRef.current?.focus();
    return () => {
      mounted.current = false;
      requestAnimationFrame(() => {
        if (!mounted.current && returnTo instanceof HTMLElement && returnTo.isConnected) {
          returnTo.focus();
        }
      });
    };
  }, [returnTo]);
  useEffect(() => {
    listRef.current
      ?.querySelector(`[data-command-index="${active}"]`)
      ?.scrollIntoView({ block: "nearest" });
  }, [active, results]);

  const choose = (item: PaletteItem | undefined) => {
    if (!item) return;
    onChoose(item);
    onClose();
  };

  const onKeyDown = (event: KeyboardEvent) => {
    event.stopPropagation();
    const key = event.key;
    if ((event.metaKey || event.ctrlKey) && (key === "k" || key === "K")) {
      event.preventDefault();
      onClose();
    } else if (key === "Escape") {
      event.preventDefault();
      onClose();
    } else if (key === "Tab") {
      event.preventDefault();
      searchRef.current?.focus();
    } else if (key === "ArrowDown" || key === "ArrowUp") {
      event.preventDefault();
      const step = key === "ArrowDown" ? 1 : -1;
      setSelected(Math.max(0, Math.min(results.length - 1, active + step)));
    } else if (key === "Enter") {
      event.preventDefault();
      choose(results[active]);
    }
  };

  return (
    <div
      className="command-backdrop"
      onPointerDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        className="command-palette"
        role="dialog"
        aria-modal="true"
        aria-label={translate("Komut araması")}
        onKeyDown={onKeyDown}
      >
        <div className="command-search">
          <input
            ref={searchRef}
            role="combobox"
            aria-label={translate("İstek, akış veya ortam ara")}
            placeholder={translate("İstek, akış veya ortam ara…")}
            aria-controls={resultsId}
            aria-expanded="true"
            aria-activedescendant={results.length > 0 ? resultId(active) : undefined}
            value={query}
            onChange={(event) => {
              setQuery(event.target.value);
              setSelected(0);
            }}
          />
          <kbd>esc</kbd>
        </div>
        <div ref={listRef} className="command-results" role="listbox" id={resultsId}>
          {results.map((item, index) => (
            <button
              // Ids may repeat in a damaged document; the position is unique.
              key={index}
              id={resultId(index)}
              type="button"
              role="option"
              tabIndex={-1}
              aria-selected={index === active}
              data-command-index={index}
              onPointerMove={() => setSelected(index)}
              onClick={() => choose(item)}
            >
              <strong>{item.label}</strong>
              <Detail item={item} />
            </button>
          ))}
        </div>
        {results.length === 0 && (
          <p className="command-empty" role="status">
            {translate("Eşleşen sonuç yok.")}
          </p>
        )}
        <footer className="command-footer">{translate("↑↓ seç · Enter aç · Ctrl+K ara")}</footer>
      </div>
    </div>
  );
}
