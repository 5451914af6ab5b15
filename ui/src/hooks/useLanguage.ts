import { useSyncExternalStore } from "react";
import { currentLanguage, subscribeLanguage, type Language } from "../core/i18n";

// Re-renders the calling view whenever the interface language changes.
export function useLanguage(): Language {
  return useSyncExternalStore(subscribeLanguage, currentLanguage, currentLanguage);
}
