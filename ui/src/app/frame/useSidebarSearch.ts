// The sidebar's search text in two steps: the field shows each key at once, and the tree, whose
// filtering of a large workspace takes longer than a frame, follows once that key has been
// painted. Keys typed meanwhile are taken together: the tree gets the latest text.
import { useCallback, useEffect, useRef, useState } from "react";

export interface SidebarSearch {
  // What the field shows.
  field: string;
  // What the tree filters by.
  tree: string;
  // A key in the field.
  type(text: string): void;
  // Sets both at once (clearing the search from a tree action).
  set(text: string): void;
}

export function useSidebarSearch(): SidebarSearch {
  const [field, setField] = useState("");
  const [tree, setTree] = useState("");
  const latest = useRef("");
  const pending = useRef<{ frame: number; timer: number } | null>(null);

  const cancel = useCallback(() => {
    if (!pending.current) return;
    cancelAnimationFrame(pending.current.frame);
    clearTimeout(pending.current.timer);
    pending.current = null;
  }, []);
  useEffect(() => cancel, [cancel]);

  const type = useCallback((text: string) => {
    latest.current = text;
    setField(text);
    if (pending.current) return;
    // After the frame that shows the key: a task queued from the animation frame runs after
    // the paint.
    const scheduled = { frame: 0, timer: 0 };
    scheduled.frame = requestAnimationFrame(() => {
      scheduled.timer = window.setTimeout(() => {
        pending.current = null;
        setTree(latest.current);
      }, 0);
    });
    pending.current = scheduled;
  }, []);

  const set = useCallback(
    (text: string) => {
      cancel();
      latest.current = text;
      setField(text);
      setTree(text);
    },
    [cancel],
  );

  return { field, tree, type, set };
}
