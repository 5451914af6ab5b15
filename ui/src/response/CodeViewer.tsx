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
import { flushSync } from "react-dom";
import type { MenuItem } from "../components/menus/actionIcons";
import { isMenuKey, useContextMenu } from "../components/menus/useContextMenu";
import { translate } from "../core/i18n";
import { useLanguage } from "../hooks/useLanguage";
import "../styles/response.css";
import { highlightJsonLine } from "./highlight";
import { copyText, systemClipboard } from "./responseActions";
import {
  filterLines,
  lineWindow,
  longLineLimit,
  rowHeight,
  viewerLines,
  visibleRows,
  type ViewerLine,
} from "./viewerLines";

export interface CodeViewerProps {
  text: string;
  search?: string;
}

const initialViewportHeight = 400;
const initialViewportWidth = 800;
const fallbackCharacterWidth = 7.2;
const copyFailure = "Panoya kopyalanamadı. Klavye kısayolunu kullanabilirsin.";

// The part of a long line in view, placed where it stands in the whole line: the line keeps its
// full width (in character widths of the monospace font) for the horizontal scroll.
interface Horizontal {
  scrollLeft: number;
  width: number;
  characterWidth: number;
}

function LongLineText({ text, horizontal }: { text: string; horizontal: Horizontal }) {
  const { start, end } = lineWindow(
    text,
    horizontal.scrollLeft,
    horizontal.width,
    horizontal.characterWidth,
  );
  return (
    <code className="code-long" style={{ width: `${text.length}ch`, paddingLeft: `${start}ch` }}>
      {text.slice(start, end)}
    </code>
  );
}

function CodeLine({
  line,
  index,
  horizontal,
}: {
  line: ViewerLine;
  index: number;
  horizontal: Horizontal;
}) {
  return (
    <div className="code-line" style={{ top: index * rowHeight }}>
      <span className="code-line-number">{line.number}</span>
      {line.text.length > longLineLimit ? (
        <LongLineText text={line.text} horizontal={horizontal} />
      ) : (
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
      )}
    </div>
  );
}

// The element's size, following its real size; 400 pixels high until it is known.
function useViewportSize(element: React.RefObject<HTMLElement | null>) {
  const [size, setSize] = useState({ width: initialViewportWidth, height: initialViewportHeight });
  useEffect(() => {
    const target = element.current;
    if (!target || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => {
      if (target.clientHeight > 0) {
        setSize({ width: target.clientWidth, height: target.clientHeight });
      }
    });
    observer.observe(target);
    return () => observer.disconnect();
  }, [element]);
  return size;
}

// The width of one character of the viewer's monospace font, in pixels.
function useCharacterWidth(element: React.RefObject<HTMLElement | null>): number {
  const [width, setWidth] = useState(fallbackCharacterWidth);
  useLayoutEffect(() => {
    const probe = document.createElement("span");
    probe.style.cssText = "position:absolute;visibility:hidden;width:100ch";
    element.current?.append(probe);
    const measured = probe.getBoundingClientRect().width / 100;
    probe.remove();
    if (measured > 0) setWidth(measured);
  }, [element]);
  return width;
}

// A text shown as numbered, coloured lines, filtered by the search text; only the rows in view
// and a few around them are built, so a long text scrolls as fast as a short one.
export function CodeViewer({ text, search = "" }: CodeViewerProps) {
  useLanguage();
  const deferredSearch = useDeferredValue(search);
  const lines = useMemo(() => viewerLines(text), [text]);
  const kept = useMemo(() => filterLines(lines, deferredSearch), [lines, deferredSearch]);
  const scroller = useRef<HTMLDivElement>(null);
  const viewport = useViewportSize(scroller);
  const characterWidth = useCharacterWidth(scroller);
  const [scrollTop, setScrollTop] = useState(0);
  const [scrollLeft, setScrollLeft] = useState(0);
  const [copyFailed, setCopyFailed] = useState(false);
  const menu = useContextMenu();
  // Whether the rows are scrolled away from the top. Writing the scroll position lays the whole
  // document out at once, so a viewer whose text changes often (a running flow's step) writes it
  // only when there is something to undo.
  const scrolledDown = useRef(false);

  useLayoutEffect(() => {
    if (scroller.current && scrolledDown.current) scroller.current.scrollTop = 0;
    scrolledDown.current = false;
    setScrollTop(0);
    setScrollLeft(0);
  }, [text, deferredSearch]);

  const { start, end } = visibleRows(scrollTop, viewport.height, kept.length);
  const built = kept.slice(start, end);
  const longLine = built.find((line) => line.text.length > longLineLimit);
  const horizontal = { scrollLeft, width: viewport.width, characterWidth };
  // Scrolling within the same rows, or within the laid-out part of the long lines, builds
  // nothing again.
  const onScroll = () => {
    const top = scroller.current?.scrollTop ?? 0;
    const left = scroller.current?.scrollLeft ?? 0;
    scrolledDown.current = top !== 0;
    const next = visibleRows(top, viewport.height, kept.length);
    // The new rows are built within the scroll event, not a task later, so they are laid out
    // before the next paint.
    if (next.start !== start || next.end !== end) flushSync(() => setScrollTop(top));
    if (longLine === undefined) return;
    const part = lineWindow(longLine.text, left, viewport.width, characterWidth);
    const shown = lineWindow(longLine.text, scrollLeft, viewport.width, characterWidth);
    if (part.start !== shown.start || part.end !== shown.end) setScrollLeft(left);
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
            {built.map((line, offset) => (
              <CodeLine
                key={line.number}
                line={line}
                index={start + offset}
                horizontal={horizontal}
              />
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
