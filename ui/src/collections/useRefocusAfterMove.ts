// A row moved by the keyboard keeps the focus: when the list it stands in is reordered, the
// browser may take the focus from the moved element, so it is given back once the moved rows are
// in place.
import { useCallback, useLayoutEffect, useRef } from "react";

export function useRefocusAfterMove(list: unknown): (row: HTMLElement) => void {
  const latest = useRef(list);
  latest.current = list;
  const pending = useRef<{ row: HTMLElement; before: unknown } | null>(null);
  useLayoutEffect(() => {
    const wanted = pending.current;
    if (!wanted || wanted.before === list) return;
    pending.current = null;
    const focused = document.activeElement;
    const lost = focused === null || focused === document.body;
    if (lost && wanted.row.isConnected) wanted.row.focus();
  }, [list]);
  return useCallback((row) => {
    pending.current = { row, before: latest.current };
  }, []);
}
