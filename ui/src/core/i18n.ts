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
// Use it with replace, split or matchAll only: `test` and `exec` would keep its position.
export const placeholder = /\{([0-9]+|[A-Za-z_][A-Za-z0-9_]*)\}/g;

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

// A count's word: {name:one=request|other=requests} in a table's text stands for the form of the
// plural category (Intl.PluralRules, in the current language) of the number given as `name`, or
// for the "other" form when that number is missing. Only the English table needs them: Turkish
// keeps the singular after a number.
const countChoice = /\{([0-9]+|[A-Za-z_][A-Za-z0-9_]*):([a-z]+=[^{}|]*(?:\|[a-z]+=[^{}|]*)*)\}/g;
const pluralRules = new Map<UiLocale, Intl.PluralRules>();

function pluralCategory(value: unknown): string {
  const count = Number(value);
  if (!Number.isFinite(count)) return "other";
  const locale = uiLocale();
  let rules = pluralRules.get(locale);
  if (!rules) pluralRules.set(locale, (rules = new Intl.PluralRules(locale)));
  return rules.select(count);
}

function chooseForms(text: string, params: TranslateParams): string {
  return text.replace(countChoice, (_, name: string, list: string) => {
    const forms = new Map(list.split("|").map((form) => form.split("=", 2) as [string, string]));
    const category = Object.hasOwn(params, name)
      ? pluralCategory((params as Record<string, unknown>)[name])
      : "other";
    return forms.get(category) ?? forms.get("other") ?? "";
  });
}

// Placeholders are filled in one pass, so a value that itself looks like "{1}" is never filled
// again, and only from the parameters' own members: "{constructor}" or "{toString}" stay as
// written unless the caller passed such a member.
export function fill(text: string, params: TranslateParams): string {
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
  const entry = table.get(key);
  const shown = entry === undefined ? text : chooseForms(entry, params ?? []);
  return params == null ? shown : fill(shown, params);
}

const numberFormats = new Map<UiLocale, Intl.NumberFormat>();

// A number as the current language writes it, digits grouped: 4.800 in Turkish, 4,800 in English.
export function formatNumber(value: number): string {
  const locale = uiLocale();
  let format = numberFormats.get(locale);
  if (!format) numberFormats.set(locale, (format = new Intl.NumberFormat(locale)));
  return format.format(value);
}

// A text that stands beside a number shown apart from it (" test geçti" after "3"): translated
// with the number as `count`, by which its words take their form.
export function translateCount(text: string, count: number): string {
  return translate(text, { count });
}
