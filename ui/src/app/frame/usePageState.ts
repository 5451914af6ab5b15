import { useCallback, useRef, useState } from "react";
import type { Page } from "./shortcuts";

export type SettingsSection = string;

export interface PageState {
  page: Page;
  // The page the content area shows: the page itself, or the one Settings covers.
  displayed: Exclude<Page, "settings">;
  section: SettingsSection;
  flowsMounted: boolean;
  show(page: Exclude<Page, "settings">): void;
  openSettings(section?: SettingsSection): void;
  leaveSettings(): void;
}

// Settings is an overlay on the page state: opening it remembers the page and the focused
// element, leaving it gives both back.
export function usePageState(): PageState {
  const [page, setPage] = useState<Page>("requests");
  const [remembered, setRemembered] = useState<Exclude<Page, "settings">>("requests");
  const [section, setSection] = useState<SettingsSection>("appearance");
  const [flowsMounted, setFlowsMounted] = useState(false);
  const focusBefore = useRef<Element | null>(null);
  const current = useRef(page);
  current.current = page;

  const show = useCallback((next: Exclude<Page, "settings">) => {
    if (next === "flows") setFlowsMounted(true);
    setPage(next);
  }, []);

  const openSettings = useCallback((nextSection?: SettingsSection) => {
    const from = current.current;
    if (from !== "settings") {
      setRemembered(from);
      focusBefore.current = document.activeElement;
    }
    if (nextSection !== undefined) setSection(nextSection);
    setPage("settings");
  }, []);

  const leaveSettings = useCallback(() => {
    setPage(remembered);
    const focused = focusBefore.current;
    window.requestAnimationFrame(() => {
      if (focused instanceof HTMLElement && focused.isConnected) focused.focus();
    });
  }, [remembered]);

  return {
    page,
    displayed: page === "settings" ? remembered : page,
    section,
    flowsMounted,
    show,
    openSettings,
    leaveSettings,
  };
}
