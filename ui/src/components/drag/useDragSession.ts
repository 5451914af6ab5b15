// The document's part in a pointer drag: the window losing focus, or the owner going away, ends
// it; while it is active it holds a draft, Escape only cancels it (taken before anything else
// sees it), and `onFrame` runs on every animation frame (the owner's auto-scroll).
import { useEffect, useRef } from "react";
import { useDraft } from "../../hooks/useDraft";

export function useDragSession(
  drag: { cancel(): void },
  active: boolean,
  onFrame: () => void,
): void {
  const frameRef = useRef(onFrame);
  frameRef.current = onFrame;
  useDraft(active);

  useEffect(() => {
    const cancel = () => drag.cancel();
    window.addEventListener("blur", cancel);
    return () => {
      window.removeEventListener("blur", cancel);
      cancel();
    };
  }, [drag]);

  useEffect(() => {
    if (!active) return;
    const escape = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopImmediatePropagation();
      drag.cancel();
    };
    let frame = 0;
    const step = () => {
      frameRef.current();
      frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    window.addEventListener("keydown", escape, true);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener("keydown", escape, true);
    };
  }, [active, drag]);
}

export function releasePointer(element: HTMLElement, pointerId: number): void {
  if (element.hasPointerCapture?.(pointerId)) element.releasePointerCapture(pointerId);
}
