import { useEffect, useRef } from "react";
import { shortcutFor, type Page, type ShortcutAction } from "./shortcuts";

export type ShortcutHandlers = Record<ShortcutAction, () => void>;

// One keydown listener on the window for the life of the root; the latest handlers answer.
export function useShortcuts(page: Page, handlers: ShortcutHandlers): void {
  const latest = useRef({ page, handlers });
  latest.current = { page, handlers };
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const shortcut = shortcutFor(event, latest.current.page);
      if (!shortcut) return;
      if (shortcut.prevent) event.preventDefault();
      if (shortcut.action) latest.current.handlers[shortcut.action]();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
