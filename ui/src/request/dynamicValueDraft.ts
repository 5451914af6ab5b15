// The editing rules of the dynamic values dialog: the record it edits, the value a new draft
// starts from, which value an opening reference selects, the list a save hands on, and the
// labels of the choices.
import type { VariableSuggestion } from "../components/completion/completions";
import type { DynamicMethod, DynamicValue } from "../core/dynamicValueRecord";
import { translate } from "../core/i18n";
import { newId } from "../core/workspace";
import { digestAlgorithmLabels } from "./generators";

export const MAX_DYNAMIC_VALUES = 50;

export function newDynamicValue(): DynamicValue {
  return {
    id: newId(),
    name: "transaction_token",
    enabled: true,
    method: "hash",
    algorithm: "sha256",
    encoding: "hex",
    template: "{{api_key}}|{{api_secret}}|{{body:/user_id}}|{{body:/transaction_id}}",
    key: "",
  };
}

export function dynamicMethodLabel(method: DynamicMethod): string {
  switch (method) {
    case "hash":
      return "Hash";
    case "hmac":
      return "HMAC";
    case "random":
      return translate("Rastgele metin");
    case "uuid":
      return "UUID";
    case "integer":
      return translate("Rastgele tam sayı");
    case "datetime":
      return translate("Tarih / zaman");
    case "template":
      return translate("Metin birleştir");
  }
}

const uuidVersionTexts: readonly [number | "nil" | "max", string, boolean][] = [
  [1, "v1 · Zaman tabanlı", true],
  [2, "v2 · DCE Security", false],
  [3, "v3 · Ad + namespace / MD5", true],
  [4, "v4 · Rastgele", true],
  [5, "v5 · Ad + namespace / SHA-1", true],
  [6, "v6 · Yeniden sıralanmış zaman", true],
  [7, "v7 · Unix zaman damgalı", true],
  [8, "v8 · Özel veri", true],
  ["nil", "Nil · Tümü sıfır", true],
  ["max", "Max · Tümü bir", true],
];

// The UUID versions with their labels, in the current language where they have one.
export function uuidVersionLabels(): [number | "nil" | "max", string][] {
  return uuidVersionTexts.map(([version, text, translated]) => [
    version,
    translated ? translate(text) : text,
  ]);
}

const dynamicReference = /^\{\{\s*dynamic\.([A-Za-z0-9_-]+)\s*\}\}$/;

// The value the dialog opens on: the one an initial reference names exactly, else a new draft.
export function openingDraft(
  list: readonly DynamicValue[],
  initialReference: string | undefined,
): DynamicValue {
  const name = dynamicReference.exec(initialReference ?? "")?.[1];
  return list.find((value) => name !== undefined && value.name === name) ?? newDynamicValue();
}

// The list a preview or a save hands on: the draft checked, its name not used by another value,
// put in place of its old version or appended, and no more than 50 values.
export function validatedList(
  list: readonly DynamicValue[],
  draft: DynamicValue,
  validate: (value: DynamicValue) => void,
): DynamicValue[] {
  validate(draft);
  if (list.some((value) => value.id !== draft.id && value.name === draft.name)) {
    throw new Error(translate("Bu ad zaten kullanılıyor; farklı bir ad seçin."));
  }
  const index = list.findIndex((value) => value.id === draft.id);
  const next = index < 0 ? [...list, draft] : list.map((value, i) => (i === index ? draft : value));
  if (next.length > MAX_DYNAMIC_VALUES) {
    throw new Error(translate("Bir istekte en fazla 50 dinamik değer tanımlanabilir."));
  }
  return next;
}

// What the list shows under a value's name.
export function entrySummary(value: DynamicValue): string {
  if (!value.enabled) return translate("Kapalı");
  const label = dynamicMethodLabel(value.method) ?? value.method;
  if (value.method !== "hash" && value.method !== "hmac") return label;
  const algorithm = value.algorithm ? digestAlgorithmLabels[value.algorithm] : undefined;
  return algorithm ? `${label} · ${algorithm}` : label;
}

// Only an HMAC keeps a key.
export function withMethod(draft: DynamicValue, method: DynamicMethod): DynamicValue {
  return { ...draft, method, key: method === "hmac" ? draft.key : "" };
}

// The references "Add input" offers: every suggestion but the value's own reference.
export function inputChoices(
  suggestions: readonly VariableSuggestion[],
  name: string,
): { key: string; label: string }[] {
  const own = `dynamic.${name}`;
  return suggestions
    .filter((suggestion) => suggestion.key !== own)
    .map((suggestion) => ({
      key: suggestion.key,
      label: `${suggestion.key} · ${
        suggestion.detail || translate(suggestion.secret ? "Gizli değişken" : "Değişken")
      }`,
    }));
}

// The text with {{key}} in place of start..end, and the caret after it.
export function insertReference(
  text: string,
  key: string,
  start: number,
  end: number,
): { text: string; caret: number } {
  const reference = `{{${key}}}`;
  return {
    text: text.slice(0, start) + reference + text.slice(end),
    caret: start + reference.length,
  };
}

// The message of a failure, or the fallback when it has none.
export function failureMessage(error: unknown, fallback: string): string {
  const message = error instanceof Error ? error.message : "";
  return message === "" ? translate(fallback) : message;
}
