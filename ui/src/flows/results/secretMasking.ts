// Hiding secret values in the texts shown when a step is inspected: the values themselves in
// every form a request or a response may carry them in (the forms the history hides), sensitive
// headers and query parameters, and the user information of addresses.
import { exactForm, exchangeSecretForms, FormSet, type SecretForm } from "../../core/secretForms";
import { urlForms } from "../../core/urlForms";
import { rewriteUrl } from "../../core/urlRewrite";

export const inspectionMask = "••••";

// Names whose values are hidden whatever they hold.
export const inspectionSecretPattern =
  /password|passwd|secret|token|authorization|cookie|credential|api[-_]?key/i;

export const isSensitiveName = (name: string) => inspectionSecretPattern.test(name);

const hex = (character: string) =>
  `%${character.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0")}`;

// application/x-www-form-urlencoded, as a URL's query is written again once a parameter changes:
// only ASCII letters, digits and * - . _ stay, a space becomes "+".
const formEncode = (value: string) =>
  encodeURIComponent(value)
    .replace(/[!'()~]/g, hex)
    .replace(/%20/g, "+");

// The encodings the interface itself writes a value in, whatever its length; one holding an
// unpaired surrogate has none.
function encodedForms(value: string): string[] {
  try {
    return [encodeURIComponent(value), encodeURI(value), formEncode(value)];
  } catch {
    return [];
  }
}

// Every form of a step's secret values, longest first, and one pattern that finds any of them,
// the longest where several start at the same place.
export interface Replacements {
  forms: readonly SecretForm[];
  pattern: RegExp | null;
}

const longestFirst = (a: SecretForm, b: SecretForm) => b.text.length - a.text.length;

const escaped = (character: string) => character.replace(/[.*+?^${}()|[\]\\/]/g, "\\$&");

function formSource(form: SecretForm): string {
  let source = "";
  for (let i = 0; i < form.text.length; i += 1) {
    const character = form.text[i];
    const lower = character.toLowerCase();
    const upper = character.toUpperCase();
    source +=
      form.anyCase[i] && lower !== upper && /[a-z]/i.test(character)
        ? `[${lower}${upper}]`
        : escaped(character);
  }
  return source;
}

function replacementList(values: readonly string[], extra: (secret: string) => string[]) {
  const forms = new FormSet();
  for (const secret of new Set(values.filter((value) => value !== ""))) {
    for (const form of exchangeSecretForms(secret)) forms.add(form);
    for (const text of [...encodedForms(secret), ...extra(secret)]) forms.add(exactForm(text));
  }
  const list = forms.take().sort(longestFirst);
  const pattern = list.length === 0 ? null : new RegExp(list.map(formSource).join("|"), "g");
  return { forms: list, pattern };
}

export const secretReplacements = (values: readonly string[]): Replacements =>
  replacementList(values, () => []);

// For an address, also the forms the URL parser writes a secret in, in each part of the address.
export const urlReplacements = (values: readonly string[]): Replacements =>
  replacementList(values, urlForms);

// Where the forms occur, occurrences that overlap joined, in text order.
function covered(text: string, pattern: RegExp): [begin: number, end: number][] {
  const ranges: [number, number][] = [];
  pattern.lastIndex = 0;
  for (let found = pattern.exec(text); found !== null; found = pattern.exec(text)) {
    const begin = found.index;
    const end = begin + found[0].length;
    const last = ranges.at(-1);
    if (last !== undefined && last[1] > begin) last[1] = Math.max(last[1], end);
    else ranges.push([begin, end]);
    // The next search starts one further on, so overlapping occurrences are found too.
    pattern.lastIndex = begin + 1;
  }
  return ranges;
}

// Every occurrence of every form is hidden; occurrences that overlap go under one mask, so no
// part of either stays readable.
export function maskPlain(text: string, { pattern }: Replacements): string {
  if (pattern === null) return text;
  let masked = "";
  let from = 0;
  for (const [begin, end] of covered(text, pattern)) {
    masked += text.slice(from, begin) + inspectionMask;
    from = end;
  }
  return from === 0 ? text : masked + text.slice(from);
}

// Whether `tail` is how `form` starts, by the form's case rules.
export function formStartsWith(form: SecretForm, tail: string): boolean {
  if (tail.length > form.text.length) return false;
  for (let i = 0; i < tail.length; i += 1) {
    const same = form.anyCase[i]
      ? tail[i].toLowerCase() === form.text[i].toLowerCase()
      : tail[i] === form.text[i];
    if (!same) return false;
  }
  return true;
}

export type HeaderPair = [name: string, value: string];

export function maskHeaders(
  headers: readonly HeaderPair[],
  replacements: Replacements,
): HeaderPair[] {
  return headers.map(([name, value]) => [
    name,
    isSensitiveName(name) ? inspectionMask : maskPlain(value, replacements),
  ]);
}

function hideCredentials(url: URL): void {
  if (url.username !== "") url.username = inspectionMask;
  if (url.password !== "") url.password = inspectionMask;
  const names = new Set(url.searchParams.keys());
  for (const name of names) if (isSensitiveName(name)) url.searchParams.set(name, inspectionMask);
}

// Secrets are masked as the address holds them, then user name, password and sensitive query
// parameters become the mask (percent-encoded by the URL rules) as the parser writes the address
// again, and what it wrote is masked once more, so a secret the parser re-encoded goes too.
// `replacements` are those of `urlReplacements`.
export function maskUrl(text: string, replacements: Replacements): string {
  const typed = maskPlain(text, replacements);
  const written = rewriteUrl(typed, inspectionMask, hideCredentials);
  return written === undefined ? typed : maskPlain(written, replacements);
}
