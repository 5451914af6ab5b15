// Filling {{name}} placeholders of a test's expected text from variables. With the JSON flag the
// inserted values respect JSON syntax: escaped inside a string, kept as they are outside one when
// they are JSON already, quoted otherwise. Scans are linear: placeholders are found by the reference
// scan, the string state is tracked over the text between them only, and each name is expanded
// once per call.
import { translate } from "../core/i18n";
import type { KeyValueRow } from "../core/workspace";
import { parseJsonTree } from "../request/jsonTree";
import { nextReference, type Reference } from "../request/references";

export type ExpectationVariable = Pick<KeyValueRow, "key" | "value" | "enabled">;

// Names a resolution may already be inside when it resolves one more.
const maxChain = 30;
// Longest expected text, in UTF-16 code units; nested values could otherwise double at each level.
const maxExpandedLength = 65_536;

const quote = 0x22;
const backslash = 0x5c;

interface Expanded {
  value: string;
  // The longest chain of names below this one.
  height: number;
}

function circular(): never {
  throw new Error(translate("Beklenti değişkeninde döngü var."));
}

function checkLength(length: number): void {
  if (length > maxExpandedLength) throw new Error(translate("Test kuralı geçersiz."));
}

// The last enabled row of each key.
function variableValues(variables: readonly ExpectationVariable[]): Map<string, string> {
  const values = new Map<string, string>();
  for (const row of variables) if (row.enabled) values.set(row.key, row.value);
  return values;
}

class Expander {
  // Names fully expanded during this call. A finished name cannot lead back into the chain that
  // reaches it again (that chain would have been found circular the first time), so only its
  // height still has to fit under the chain limit.
  private readonly finished = new Map<string, Expanded>();

  constructor(private readonly values: ReadonlyMap<string, string>) {}

  resolve(name: string, chain: readonly string[]): Expanded {
    const value = this.values.get(name);
    if (value === undefined) {
      throw new Error(translate("Beklenti değişkeni bulunamadı: {0}", [name]));
    }
    if (chain.includes(name) || chain.length > maxChain) circular();
    const known = this.finished.get(name);
    if (known !== undefined) {
      if (chain.length + known.height > maxChain) circular();
      return known;
    }
    const expanded = this.expand(value, [...chain, name]);
    this.finished.set(name, expanded);
    return expanded;
  }

  private expand(text: string, chain: readonly string[]): Expanded {
    let height = 0;
    const value = replacePlaceholders(text, ({ name }) => {
      const inner = this.resolve(name, chain);
      height = Math.max(height, inner.height + 1);
      return inner.value;
    });
    return { value, height };
  }
}

// The text with each placeholder replaced by what `insert` gives for it, `from` being where the
// text before it starts; fails as soon as the result grows beyond an expected text's limit.
function replacePlaceholders(
  text: string,
  insert: (found: Reference, from: number) => string,
): string {
  const parts: string[] = [];
  let length = 0;
  let position = 0;
  for (let found = nextReference(text); found; found = nextReference(text, position)) {
    const inserted = insert(found, position);
    parts.push(text.slice(position, found.start), inserted);
    length += found.start - position + inserted.length;
    checkLength(length);
    position = found.end;
  }
  parts.push(text.slice(position));
  checkLength(length + text.length - position);
  return parts.join("");
}

// Whether a JSON text is still inside a string after `text`, starting in the given state; inside a
// string a backslash takes the next character with it.
function jsonStringStateAfter(text: string, from: number, to: number, inside: boolean): boolean {
  for (let i = from; i < to; i += 1) {
    const code = text.charCodeAt(i);
    if (inside && code === backslash) i += 1;
    else if (code === quote) inside = !inside;
  }
  return inside;
}

function isJsonText(value: string): boolean {
  try {
    parseJsonTree(value);
    return true;
  } catch {
    return false;
  }
}

function jsonInsertion(value: string, insideString: boolean): string {
  if (insideString) return JSON.stringify(value).slice(1, -1);
  return isJsonText(value) ? value : JSON.stringify(value);
}

// The text with every placeholder replaced. Throws on a missing variable, a circular or too deep
// chain of variables, or a result longer than an expected text may be.
export function interpolateExpectation(
  text: string,
  variables: readonly ExpectationVariable[],
  json = false,
): string {
  const expander = new Expander(variableValues(variables));
  let insideString = false;
  return replacePlaceholders(text, (found, from) => {
    const { value } = expander.resolve(found.name, []);
    if (!json) return value;
    insideString = jsonStringStateAfter(text, from, found.start, insideString);
    return jsonInsertion(value, insideString);
  });
}
