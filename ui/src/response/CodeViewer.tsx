import {
  useDeferredValue,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent,
} from "react";
import type { MenuItem } from "../app/menus/actionIcons";
import { isMenuKey, useContextMenu } from "../app/menus/useContextMenu";
import { translate } from "../core/i18n";
import { useLanguage } from "../hooks/useLanguage";
import "../styles/response.css";
import { highlightJsonLine } from "./highlight";
import { copyText, systemClipboard } from "./responseActions";
import { filterLines, rowHeight, viewerLines, visibleRows, type ViewerLine } from "./viewerLines";

export interface CodeViewerProps {
  text: string;
  search?: string;
}

const initialViewportHeight = 400;
const copyFailure = "Panoya kopyalanamadı. Klavye kısayolunu kullanabilirsin.";

function CodeLine({ line, index }: { line: ViewerLine; index: number }) {
  return (
    <div className="code-line" style={{ top: index * rowHeight }}>
      <span className="code-line-number">{line.number}</span>
      <code>
        {line.text === ""
          ? " "
          : highlightJsonLine(line.text).map((piece, at) =>
              piece.style ? (
                <span key={at} className={piece.style}>
                  {piece.text}
                </span>
              ) : (
                piece.text
              ),
            )}
      </code>
    </div>
  );
}

// The element's height, following its real size; 400 pixels until it is known.
function useViewportHeight(element: React.RefObject<HTMLElement | null>): number {
  const [height, setHeight] = useState(initialViewportHeight);
  useEffect(() => {
    const target = element.current;
    if (!target || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => {
      if (target.clientHeight > 0) setHeight(target.clientHeight);
    });
    observer.observe(target);
    return () => observer.disconnect();
  }, [element]);
  return height;
}

// A text shown as numbered, coloured lines, filtered by the search text; only the rows in view
// and a few around them are built, so a long text scrolls as fast as a short one.
export function CodeViewer({ text, search = "" }: CodeViewerProps) {
  useLanguage();
  const deferredSearch = useDeferredValue(search);
  const lines = useMemo(() => viewerLines(text), [text]);
  const kept = useMemo(() => filterLines(lines, deferredSearch), [lines, deferredSearch]);
  const scroller = useRef<HTMLDivElement>(null);
  const viewportHeight = useViewportHeight(scroller);
  const [scrollTop, setScrollTop] = useState(0);
  const [copyFailed, setCopyFailed] = useState(false);
  const menu = useContextMenu();

  useLayoutEffect(() => {
    if (scroller.current) scroller.current.scrollTop = 0;
    setScrollTop(0);
  }, [text, deferredSearch]);

  const { start, end } = visibleRows(scrollTop, viewportHeight, kept.length);
  // Scrolling within the same rows builds nothing again.
  const onScroll = () => {
    const top = scroller.current?.scrollTop ?? 0;
    const next = visibleRows(top, viewportHeight, kept.length);
    if (next.start !== start || next.end !== end) setScrollTop(top);
  };

  const copy = async (value: string) => {
    setCopyFailed(!(await copyText(value, systemClipboard())));
  };
  const openMenu = (x: number, y: number) => {
    const selected = window.getSelection()?.toString() ?? "";
    const items: MenuItem[] = [
      {
        action: "copy",
        label: translate("Seçili metni kopyala"),
        disabled: selected === "",
        onSelect: () => void copy(selected),
      },
      {
        action: "copy-all",
        label: translate("Tüm içeriği kopyala"),
        onSelect: () => void copy(text),
      },
    ];
    menu.open(x, y, translate("Yanıt / kod"), items);
  };
  const onContextMenu = (event: MouseEvent<HTMLDivElement>) => {
    event.preventDefault();
    openMenu(event.clientX, event.clientY);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (!isMenuKey(event)) return;
    event.preventDefault();
    const box = event.currentTarget.getBoundingClientRect();
    openMenu(box.left + 10, box.top + 10);
  };

  return (
    <>
      <div
        ref={scroller}
        className="code-viewer"
        tabIndex={0}
        aria-haspopup="menu"
        onScroll={onScroll}
        onContextMenu={onContextMenu}
        onKeyDown={onKeyDown}
      >
        {kept.length === 0 ? (
          <p className="hint code-empty">{translate("Eşleşen satır yok.")}</p>
        ) : (
          <div className="code-lines" style={{ height: kept.length * rowHeight }}>
            {kept.slice(start, end).map((line, offset) => (
              <CodeLine key={line.number} line={line} index={start + offset} />
            ))}
          </div>
        )}
      </div>
      {menu.menu}
      {copyFailed && (
        <div className="context-action-error" role="alert">
          <span>{translate(copyFailure)}</span>
          <button type="button" onClick={() => setCopyFailed(false)}>
            {translate("Kapat")}
          </button>
        </div>
      )}
    </>
  );
}
