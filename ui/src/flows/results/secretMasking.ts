// Hiding secret values in the texts shown when a step is inspected: the values themselves in
// every form a request may carry them in, sensitive headers and query parameters, and the user
// information of addresses.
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

// The encoded forms of a value; one holding an unpaired surrogate has none.
function encodedForms(value: string): string[] {
  try {
    return [encodeURIComponent(value), encodeURI(value), formEncode(value)];
  } catch {
    return [];
  }
}

const longestFirst = (a: string, b: string) => b.length - a.length;

// Every non-empty secret value and its `forms`, once each, longest first so that a value
// containing another is hidden whole.
function replacementList(values: readonly string[], forms: (secret: string) => string[]): string[] {
  const secrets = [...new Set(values.filter((value) => value !== ""))].sort(longestFirst);
  const list = new Set<string>();
  for (const secret of secrets) {
    list.add(secret);
    for (const form of forms(secret)) list.add(form);
  }
  return [...list].sort(longestFirst);
}

export const secretReplacements = (values: readonly string[]): string[] =>
  replacementList(values, encodedForms);

// For an address, also the forms the URL parser writes a secret in, in each part of the address.
export const urlReplacements = (values: readonly string[]): string[] =>
  replacementList(values, (secret) => [...encodedForms(secret), ...urlForms(secret)]);

export function maskPlain(text: string, replacements: readonly string[]): string {
  let masked = text;
  for (const entry of replacements) {
    if (masked.includes(entry)) masked = masked.replaceAll(entry, inspectionMask);
  }
  return masked;
}

export type HeaderPair = [name: string, value: string];

export function maskHeaders(
  headers: readonly HeaderPair[],
  replacements: readonly string[],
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
export function maskUrl(text: string, replacements: readonly string[]): string {
  const typed = maskPlain(text, replacements);
  const written = rewriteUrl(typed, inspectionMask, hideCredentials);
  return written === undefined ? typed : maskPlain(written, replacements);
}
