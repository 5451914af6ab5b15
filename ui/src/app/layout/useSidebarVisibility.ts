import { useCallback, useEffect, useRef, useState, type RefObject } from "react";
import type { SidebarMode } from "../../core/preferences";
import { SidebarVisibility } from "./sidebarVisibility";

export interface SidebarVisibilityControls {
  visible: boolean;
  reveal(): void;
  closeSoon(): void;
  toggle(): void;
  interaction(on: boolean): void;
  sidebarRef: RefObject<HTMLElement | null>;
}

function engaged(element: HTMLElement | null): boolean {
  if (!element) return false;
  if (element.matches(":hover")) return true;
  const focused = element.querySelector(":focus-visible");
  return focused !== null;
}

export function useSidebarVisibility(mode: SidebarMode): SidebarVisibilityControls {
  const sidebarRef = useRef<HTMLElement | null>(null);
  const [autoVisible, setAutoVisible] = useState(false);
  const [controller] = useState(
    () =>
      new SidebarVisibility({
        setTimer: (callback, ms) => window.setTimeout(callback, ms),
        clearTimer: (handle) => window.clearTimeout(handle as number),
        engaged: () => engaged(sidebarRef.current),
        onChange: setAutoVisible,
      }),
  );
  useEffect(() => {
    controller.reset();
  }, [mode, controller]);
  useEffect(() => () => controller.dispose(), [controller]);
  const visible = mode === "pinned" || (mode === "auto" && autoVisible);
  return {
    visible,
    reveal: useCallback(() => controller.reveal(), [controller]),
    closeSoon: useCallback(() => controller.closeSoon(), [controller]),
    toggle: useCallback(() => controller.toggle(), [controller]),
    interaction: useCallback((on: boolean) => controller.interaction(on), [controller]),
    sidebarRef,
  };
}
