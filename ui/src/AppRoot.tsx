import { lazy, Suspense, useCallback, useRef, useState } from "react";
import { quitApp } from "./core/commands";
import { translate } from "./core/i18n";
import { normalizePreferences } from "./core/preferences";
import { productTitle } from "./core/product";
import { isDesktop } from "./core/shell";
import { useLanguage } from "./hooks/useLanguage";
import { useLanguageEffect } from "./hooks/useLanguageEffect";
import { useShellEvents } from "./hooks/useShellEvents";
import { useTheme } from "./hooks/useTheme";

const FlowsPage = lazy(() => import("./pages/FlowsPage"));
const SettingsPage = lazy(() => import("./pages/SettingsPage"));

export type Page = "requests" | "flows" | "history" | "settings";

// The application frame. Until the workspace store arrives the preferences are the defaults, and
// the frame is a bare page switch; leaving on "tolvane-save-and-exit" has nothing to save yet.
export function AppRoot() {
  const [preferences] = useState(() => normalizePreferences(undefined));
  const [page, setPage] = useState<Page>("requests");
  const closing = useRef(false);
  useLanguage();
  useLanguageEffect(preferences.language);
  useTheme(preferences.theme);

  const saveAndQuit = useCallback(() => {
    if (closing.current) return;
    closing.current = true;
    quitApp().catch(() => {
      closing.current = false;
    });
  }, []);
  useShellEvents({ onOpenSettings: () => setPage("settings"), onSaveAndExit: saveAndQuit });

  return (
    <div className="app">
      <nav className="rail">
        {(
          [
            ["requests", "Çalışma alanı"],
            ["flows", "Akışlar"],
            ["settings", "Ayarlar"],
          ] as const
        ).map(([target, label]) => (
          <button
            key={target}
            type="button"
            className={page === target ? "active" : undefined}
            onClick={() => setPage(target)}
          >
            {translate(label)}
          </button>
        ))}
      </nav>
      <main className="main">
        {page === "flows" ? (
          <Suspense fallback={<p className="loading">{translate("Akışlar yükleniyor…")}</p>}>
            <FlowsPage />
          </Suspense>
        ) : page === "settings" ? (
          <Suspense fallback={<p className="loading">{translate("Ayarlar yükleniyor…")}</p>}>
            <SettingsPage />
          </Suspense>
        ) : (
          <h1>{productTitle}</h1>
        )}
      </main>
      <footer className="status-bar">
        {translate(isDesktop() ? "Masaüstü bağlantısı hazır" : "Tarayıcı önizlemesi")}
      </footer>
    </div>
  );
}
