import { useEffect, useRef } from "react";
import { isDesktop, listenShellEvent } from "../core/shell";

// The native menu's Settings item reaches the page as "tolvane-open-settings" (desktop only).
// One registration per mount; the latest handler answers.
export function useOpenSettingsEvent(onOpenSettings: () => void): void {
  const latest = useRef(onOpenSettings);
  latest.current = onOpenSettings;
  useEffect(() => {
    if (!isDesktop()) return;
    return listenShellEvent("tolvane-open-settings", () => latest.current());
  }, []);
}
