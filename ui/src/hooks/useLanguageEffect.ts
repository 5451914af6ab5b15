import { useEffect } from "react";
import { setAppLanguage } from "../core/commands";
import { resolveLanguage, setInterfaceLanguage, type LanguagePreference } from "../core/i18n";

// Applies the language preference now, again when it changes and whenever the system's language
// list changes, and tells the native side each time (it relabels its menu; a failure there
// leaves the menu as it was and changes nothing here).
export function useLanguageEffect(preference: LanguagePreference): void {
  useEffect(() => {
    const apply = () => {
      const language = resolveLanguage(preference);
      setInterfaceLanguage(language);
      setAppLanguage(language).catch(() => {});
    };
    apply();
    window.addEventListener("languagechange", apply);
    return () => window.removeEventListener("languagechange", apply);
  }, [preference]);
}
