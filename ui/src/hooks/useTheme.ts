import { useLayoutEffect, useSyncExternalStore } from "react";
import { resolveTheme, type Theme, type ThemePreference } from "../core/preferences";

const darkScheme = "(prefers-color-scheme: dark)";

function schemeQuery(): MediaQueryList | null {
  return typeof window !== "undefined" && typeof window.matchMedia === "function"
    ? window.matchMedia(darkScheme)
    : null;
}

function subscribeScheme(onChange: () => void): () => void {
  const query = schemeQuery();
  query?.addEventListener("change", onChange);
  return () => query?.removeEventListener("change", onChange);
}

function systemIsDark(): boolean {
  return schemeQuery()?.matches ?? false;
}

// Follows the system colour scheme and writes the resolved theme to the document element's
// `data-theme`; a change of the system appearance never touches the preferences.
export function useTheme(preference: ThemePreference): Theme {
  const systemDark = useSyncExternalStore(subscribeScheme, systemIsDark, systemIsDark);
  const theme = resolveTheme(preference, systemDark);
  useLayoutEffect(() => {
    document.documentElement.dataset.theme = theme;
  }, [theme]);
  return theme;
}
