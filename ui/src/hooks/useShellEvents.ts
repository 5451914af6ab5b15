import { useEffect, useLayoutEffect, useRef } from "react";
import { isDesktop, listenShellEvent } from "../core/shell";

export interface ShellEventHandlers {
  onOpenSettings: () => void;
  onSaveAndExit: () => void;
}

// Listens for the native side's two events in the desktop mode (the preview registers nothing).
// One registration per mount, removed on unmount, so a remount leaves exactly one listener; the
// latest handlers are always the ones called.
export function useShellEvents(handlers: ShellEventHandlers): void {
  const latest = useRef(handlers);
  useLayoutEffect(() => {
    latest.current = handlers;
  });
  useEffect(() => {
    if (!isDesktop()) return;
    const unlisten = [
      listenShellEvent("tolvane-open-settings", () => latest.current.onOpenSettings()),
      listenShellEvent("tolvane-save-and-exit", () => latest.current.onSaveAndExit()),
    ];
    return () => unlisten.forEach((stop) => stop());
  }, []);
}
