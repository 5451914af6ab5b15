// The user's interface settings, stored as `preferences` inside the workspace. Every reader goes
// through `normalizePreferences`, so a missing, partial or hand-edited record reads as a whole one.
import type { LanguagePreference } from "./i18n";

export type ThemePreference = "system" | "light" | "dark";
export type Theme = "light" | "dark";
export type SidebarMode = "pinned" | "auto" | "hidden";
export type PanelLayout = "vertical" | "horizontal";

export interface Preferences {
  language: LanguagePreference;
  theme: ThemePreference;
  importHintDismissed: boolean;
  automaticUpdates: boolean;
  sidebarMode: SidebarMode;
  panelLayout: PanelLayout;
  sidebarWidth: number;
  panelHeight: number;
  requestPaneRatio: number;
}

export const defaultPreferences: Readonly<Preferences> = Object.freeze({
  language: "system",
  theme: "system",
  importHintDismissed: false,
  automaticUpdates: true,
  sidebarMode: "pinned",
  panelLayout: "vertical",
  sidebarWidth: 260,
  panelHeight: 190,
  requestPaneRatio: 0.5,
});

export const sidebarWidthRange = { min: 210, max: 420 } as const;
export const panelHeightRange = { min: 100, max: 1200 } as const;
export const requestPaneRatioRange = { min: 0.25, max: 0.75 } as const;

export function clampPreference(
  value: unknown,
  fallback: number,
  min: number,
  max: number,
): number {
  return typeof value === "number" && Number.isFinite(value)
    ? Math.max(min, Math.min(max, value))
    : fallback;
}

export function normalizePreferences(stored: unknown): Preferences {
  const p: Record<string, unknown> =
    typeof stored === "object" && stored !== null ? (stored as Record<string, unknown>) : {};
  const d = defaultPreferences;
  return {
    language: p.language === "tr" || p.language === "en" ? p.language : "system",
    theme: p.theme === "dark" || p.theme === "light" ? p.theme : "system",
    importHintDismissed: p.importHintDismissed === true,
    automaticUpdates: p.automaticUpdates !== false,
    sidebarMode: p.sidebarMode === "auto" || p.sidebarMode === "hidden" ? p.sidebarMode : "pinned",
    panelLayout: p.panelLayout === "horizontal" ? "horizontal" : "vertical",
    sidebarWidth: clampPreference(
      p.sidebarWidth,
      d.sidebarWidth,
      sidebarWidthRange.min,
      sidebarWidthRange.max,
    ),
    panelHeight: clampPreference(
      p.panelHeight,
      d.panelHeight,
      panelHeightRange.min,
      panelHeightRange.max,
    ),
    requestPaneRatio: clampPreference(
      p.requestPaneRatio,
      d.requestPaneRatio,
      requestPaneRatioRange.min,
      requestPaneRatioRange.max,
    ),
  };
}

export function resolveTheme(preference: ThemePreference, systemDark: boolean): Theme {
  if (preference === "light" || preference === "dark") return preference;
  return systemDark ? "dark" : "light";
}
