// The last substitution before a send: every {{name}} in a text of the request is replaced by the
// value resolved for that name. Resolved values are already expanded; one holds the pattern only
// when generation or joining produced it, and is then expanded again with the chain of names that
// led to it.
import { translate } from "../core/i18n";
import { nextReference } from "./references";

// Longest chain of nested names an inserted value may open.
const chainLimit = 30;
// Longest text a substitution may produce, in UTF-16 code units.
export const substitutedTextLimit = 20_000_000;

function fail(text: string, name?: string): never {
  throw new Error(name === undefined ? translate(text) : translate(text, [name]));
}

function checkedLength(length: number): number {
  if (length > substitutedTextLimit) fail("Çözümlenen değer boyut sınırını aşıyor.");
  return length;
}

// `text` with every reference replaced by its value from `values`. A name without a value, a name
// already in the chain or a chain longer than 30 names ends the substitution with its message.
export function substitute(
  text: string,
  values: ReadonlyMap<string, string>,
  chain: readonly string[] = [],
): string {
  const parts: string[] = [];
  let length = 0;
  let position = 0;
  for (let match = nextReference(text, 0); match; match = nextReference(text, position)) {
    const { name } = match;
    if (chain.includes(name) || chain.length >= chainLimit) {
      fail("“{0}” değişkeninde döngüsel referans var.", name);
    }
    const value = values.get(name);
    if (value === undefined) fail("“{0}” değişkeni için bir değer girin.", name);
    const inserted = value.includes("{{") ? substitute(value, values, [...chain, name]) : value;
    parts.push(text.slice(position, match.start), inserted);
    length = checkedLength(length + match.start - position + inserted.length);
    position = match.end;
  }
  parts.push(text.slice(position));
  checkedLength(length + text.length - position);
  return parts.join("");
}
