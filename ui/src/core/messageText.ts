// Messages in the current language, whatever made them. A view's messages come from the interface
// itself and from the native side, whose texts are fixed Turkish ones; some of those carry a
// detail, appended or put inside ("Proje okunamadı: " and the system's reason). A message kept
// for later is kept in its source form, so that it is shown in the language current at the time.
import { englishTable } from "./dictionary";
import { englishToKey, fill, placeholder, translate, type TranslateParams } from "./i18n";

// A dictionary text with placeholders, as a pattern that finds the filled-in text again.
interface Form {
  key: string;
  pattern: RegExp;
  names: readonly string[]; // the placeholder of each capture, in order
  fixedLength: number; // the length of the text around the placeholders
}

const letter = /\p{L}/u;

function escapeForPattern(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

function formOf(key: string): Form | null {
  const names: string[] = [];
  let pattern = "";
  let fixed = "";
  let end = 0;
  for (const match of key.matchAll(placeholder)) {
    fixed += key.slice(end, match.index);
    pattern += escapeForPattern(key.slice(end, match.index));
    // A placeholder written twice stands for the same text both times.
    const seen = names.indexOf(match[1]!);
    pattern += seen < 0 ? "([\\s\\S]*?)" : `\\${seen + 1}`;
    if (seen < 0) names.push(match[1]!);
    end = match.index + match[0].length;
  }
  fixed += key.slice(end);
  // Texts made of placeholders and punctuation alone ("{0}: {1}") would match nearly anything.
  if (names.length === 0 || !letter.test(fixed)) return null;
  const whole = `^${pattern}${escapeForPattern(key.slice(end))}$`;
  return { key, pattern: new RegExp(whole), names, fixedLength: fixed.length };
}

let forms: readonly Form[] | null = null;

// The most specific form first: the one with the most fixed text.
function allForms(): readonly Form[] {
  forms ??= [...englishTable.keys()]
    .map(formOf)
    .filter((form): form is Form => form !== null)
    .sort((a, b) => b.fixedLength - a.fixedLength);
  return forms;
}

// A message in the current language. A text of the dictionary (a key or an English text) is
// translated as `translate` does; a text made from a key with placeholders is translated by that
// key, with each filled-in part translated in turn (a native message may carry another as its
// detail); any other text, such as the system's own reason, is shown as it came.
export function translateMessage(text: string): string {
  if (englishTable.has(text) || englishToKey.has(text)) return translate(text);
  for (const form of allForms()) {
    const match = form.pattern.exec(text);
    if (!match) continue;
    const params = Object.fromEntries(
      form.names.map((name, index) => [name, translateMessage(match[index + 1]!)]),
    );
    return translate(form.key, params);
  }
  return text;
}

// A message made from a key and its details, in its source form: `translateMessage` shows it in
// the language of the moment.
export function composeMessage(key: string, params: TranslateParams): string {
  return fill(key, params);
}
