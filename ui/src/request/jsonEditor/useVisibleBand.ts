// The part of the table's rows that can be seen, in the coordinates of the rows' own box: the
// table's scrolling box clipped by the enclosing request panel and the window, followed on every
// scroll (of any element) and resize.
import { useLayoutEffect, useState, type RefObject } from "react";
import { visibleBand } from "./dragReorder";

export interface Band {
  top: number;
  height: number;
}

// Used while the table has no layout (not laid out, or hidden).
export const assumedBand: Band = { top: 0, height: 1000 };

export function measureBand(scroller: HTMLElement, rows: HTMLElement): Band {
  const box = scroller.getBoundingClientRect();
  if (box.height === 0) return assumedBand;
  const panel = scroller.parentElement?.closest(".request-panel")?.getBoundingClientRect() ?? null;
  const band = visibleBand(box, panel, { width: window.innerWidth, height: window.innerHeight });
  return {
    top: band.top - rows.getBoundingClientRect().top,
    height: Math.max(0, band.bottom - band.top),
  };
}

export function useVisibleBand(
  scrollerRef: RefObject<HTMLElement | null>,
  rowsRef: RefObject<HTMLElement | null>,
): Band {
  const [band, setBand] = useState<Band>(assumedBand);
  useLayoutEffect(() => {
    const scroller = scrollerRef.current;
    const rows = rowsRef.current;
    if (!scroller || !rows) return;
    const measure = () => {
      const next = measureBand(scroller, rows);
      setBand((current) =>
        current.top === next.top && current.height === next.height ? current : next,
      );
    };
    measure();
    const early = { capture: true, passive: true };
    document.addEventListener("scroll", measure, early);
    window.addEventListener("resize", measure);
    const resizes = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    resizes?.observe(scroller);
    return () => {
      document.removeEventListener("scroll", measure, early);
      window.removeEventListener("resize", measure);
      resizes?.disconnect();
    };
  }, [scrollerRef, rowsRef]);
  return band;
}
