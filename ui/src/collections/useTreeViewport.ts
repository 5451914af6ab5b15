// The part of the tree its scroll container (class "collections") shows: the top of the visible
// part in tree coordinates and its height, followed on every scroll and resize.
import { useLayoutEffect, useState, type RefObject } from "react";

export interface TreeViewport {
  top: number;
  height: number;
}

// Used while the container has no height of its own (not laid out, or hidden).
export const assumedViewportHeight = 1000;

export function useTreeViewport(treeRef: RefObject<HTMLElement | null>): TreeViewport {
  const [viewport, setViewport] = useState<TreeViewport>({
    top: 0,
    height: assumedViewportHeight,
  });
  useLayoutEffect(() => {
    const tree = treeRef.current;
    const container = tree?.closest<HTMLElement>(".collections");
    if (!tree || !container) return;
    const measure = () => {
      const top = container.getBoundingClientRect().top - tree.getBoundingClientRect().top;
      const height = container.clientHeight || assumedViewportHeight;
      setViewport((current) =>
        current.top === top && current.height === height ? current : { top, height },
      );
    };
    measure();
    container.addEventListener("scroll", measure, { passive: true });
    const resizes = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    resizes?.observe(container);
    return () => {
      container.removeEventListener("scroll", measure);
      resizes?.disconnect();
    };
  }, [treeRef]);
  return viewport;
}
