// Translation and the interface language. Every text of the interface is written in Turkish and
// looked up here; the current language is module state that views follow through `subscribe`.
import { englishTable, turkishTable } from "./dictionary";

export type Language = "tr" | "en";
export type LanguagePreference = "system" | Language;
export type UiLocale = "tr-TR" | "en-US";
export type TranslateParams = Readonly<Record<string, unknown>> | readonly unknown[];

const tables: Record<Language, ReadonlyMap<string, string>> = {
  en: englishTable,
  tr: turkishTable,
};

// English text back to its key; where two keys share an English text, the later key wins.
export const englishToKey: ReadonlyMap<string, string> = (() => {
  const map = new Map<string, string>();
  for (const [key, english] of englishTable) map.set(english, key);
  return map;
})();

// {0}, {12}, {name}, {_x1}: digits alone, or an ASCII identifier. Anything else in braces is text.
const placeholder = /\{([0-9]+|[A-Za-z_][A-Za-z0-9_]*)\}/g;

function browserLanguages(): readonly string[] {
  return typeof navigator !== "undefined" && Array.isArray(navigator.languages)
    ? navigator.languages
    : [];
}

export function resolveLanguage(
  preference: string,
  systemLanguages: readonly string[] = browserLanguages(),
): Language {
  if (preference === "tr" || preference === "en") return preference;
  const first = systemLanguages[0]?.toLowerCase();
  return first === "tr" || first?.startsWith("tr-") ? "tr" : "en";
}

let current: Language = resolveLanguage("system");
const subscribers = new Set<() => void>();

export function currentLanguage(): Language {
  return current;
}

export function uiLocale(): UiLocale {
  return current === "tr" ? "tr-TR" : "en-US";
}

// The document's lang attribute follows every application, even one that changes nothing, so
// that it leaves the "tr" of the page source as soon as the root first applies a language.
export function setInterfaceLanguage(language: Language): void {
  if (typeof document !== "undefined") document.documentElement.lang = language;
  if (language === current) return;
  current = language;
  for (const subscriber of [...subscribers]) subscriber();
}

export function subscribeLanguage(subscriber: () => void): () => void {
  subscribers.add(subscriber);
  return () => {
    subscribers.delete(subscriber);
  };
}

// Placeholders are filled in one pass, so a value that itself looks like "{1}" is never filled
// again, and only from the parameters' own members: "{constructor}" or "{toString}" stay as
// written unless the caller passed such a member.
function fill(text: string, params: TranslateParams): string {
  return text.replace(placeholder, (whole, name: string) =>
    Object.hasOwn(params, name) ? String((params as Record<string, unknown>)[name]) : whole,
  );
}

export function translate(text: string, params?: TranslateParams): string;
export function translate<T>(text: T, params?: TranslateParams): T;
export function translate(text: unknown, params?: TranslateParams): unknown {
  if (typeof text !== "string") return text;
  const table = tables[current];
  const key = table.has(text) ? text : (englishToKey.get(text) ?? text);
  const shown = table.get(key) ?? text;
  return params == null ? shown : fill(shown, params);
}
