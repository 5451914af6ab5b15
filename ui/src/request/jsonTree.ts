// JSON as an editable tree: member order, duplicate member names and the exact text of every
// number survive a round trip, and every member carries a send flag and a session-unique id.
import { translate } from "../core/i18n";

export type JsonKind = "object" | "array" | "string" | "number" | "boolean" | "null";

export interface JsonEntry {
  id: string;
  // The member name in objects; empty in arrays.
  key: string;
  node: JsonNode;
  // false leaves the member out of what is sent; absent or true sends it.
  enabled?: boolean;
}

export interface JsonNode {
  kind: JsonKind;
  // The decoded characters of a string, a number as written, "true"/"false", "null"; empty for
  // containers.
  text: string;
  // Members of containers; always empty for scalars.
  entries: JsonEntry[];
}

export interface JsonLimits {
  characters: number;
  nodes: number;
  depth: number;
}

export const defaultJsonLimits: Readonly<JsonLimits> = {
  characters: 1_000_000,
  nodes: 4_000,
  depth: 60,
};

export const responseJsonLimits: Readonly<JsonLimits> = {
  characters: 20_000_000,
  nodes: 100_000,
  depth: 120,
};

const initialText: Record<JsonKind, string> = {
  object: "",
  array: "",
  string: "",
  number: "0",
  boolean: "false",
  null: "null",
};

let entryCounter = 0;

// Entry ids only tell entries apart within this run of the interface; they are never stored.
export function newJsonEntry(key: string, node: JsonNode, enabled = true): JsonEntry {
  entryCounter += 1;
  return { id: `json-${entryCounter}`, key, node, enabled };
}

export function newJsonNode(kind: JsonKind): JsonNode {
  return { kind, text: initialText[kind], entries: [] };
}

const isDigit = (code: number) => code >= 0x30 && code <= 0x39;

function digitsEnd(text: string, index: number): number {
  while (isDigit(text.charCodeAt(index))) index += 1;
  return index;
}

// Follows the RFC 8259 number grammar from `start`: end is where reading stopped, and complete
// says whether what was read up to there is a number. A single forward pass, no backtracking.
function scanNumber(text: string, start: number): { end: number; complete: boolean } {
  let i = start;
  if (text.charCodeAt(i) === 0x2d) i += 1; // -
  const first = text.charCodeAt(i);
  if (first === 0x30) i += 1;
  else if (isDigit(first)) i = digitsEnd(text, i + 1);
  else return { end: i, complete: false };
  if (text.charCodeAt(i) === 0x2e) {
    const end = digitsEnd(text, i + 1); // . then one or more digits
    if (end === i + 1) return { end, complete: false };
    i = end;
  }
  const e = text.charCodeAt(i);
  if (e === 0x65 || e === 0x45) {
    i += 1;
    const sign = text.charCodeAt(i);
    if (sign === 0x2b || sign === 0x2d) i += 1;
    const end = digitsEnd(text, i);
    if (end === i) return { end, complete: false };
    i = end;
  }
  return { end: i, complete: true };
}

function isJsonNumber(text: string): boolean {
  const { end, complete } = scanNumber(text, 0);
  return complete && end === text.length;
}

// After a backslash: the escapes other than \u, which takes four hex digits.
const simpleEscapes = new Set(['"', "\\", "/", "b", "f", "n", "r", "t"]);

const isHexDigit = (code: number) =>
  isDigit(code) || (code >= 0x41 && code <= 0x46) || (code >= 0x61 && code <= 0x66);

class TreeReader {
  private position = 0;
  private nodes = 0;

  constructor(
    private readonly text: string,
    private readonly limits: Readonly<JsonLimits>,
  ) {}

  root(): JsonNode {
    const node = this.value(0);
    this.skipWhitespace();
    if (this.position < this.text.length) this.fail(this.position);
    return node;
  }

  private fail(index: number): never {
    throw new Error(
      translate("Geçerli JSON gerekli · {0}. karakter. Metniniz korunuyor.", [index + 1]),
    );
  }

  private skipWhitespace(): void {
    for (;;) {
      const code = this.text.charCodeAt(this.position);
      if (code !== 0x20 && code !== 0x09 && code !== 0x0a && code !== 0x0d) return;
      this.position += 1;
    }
  }

  private value(depth: number): JsonNode {
    this.skipWhitespace();
    this.nodes += 1;
    if (depth > this.limits.depth || this.nodes > this.limits.nodes) {
      throw new Error(
        translate("Bu JSON tablo görünümü için çok büyük veya derin. Metin görünümünü kullanın."),
      );
    }
    switch (this.text[this.position]) {
      case "{":
        return this.container("object", "}", depth);
      case "[":
        return this.container("array", "]", depth);
      case '"':
        return { kind: "string", text: this.string(), entries: [] };
      case "t":
        return this.literal("true", "boolean");
      case "f":
        return this.literal("false", "boolean");
      case "n":
        return this.literal("null", "null");
      default:
        return this.number();
    }
  }

  // Members are "key": value in objects, bare values in arrays, separated by commas; a comma
  // must be followed by another member, so a trailing comma fails where the bracket stands.
  private container(kind: "object" | "array", close: string, depth: number): JsonNode {
    const entries: JsonEntry[] = [];
    this.position += 1;
    this.skipWhitespace();
    if (this.text[this.position] === close) {
      this.position += 1;
      return { kind, text: "", entries };
    }
    for (;;) {
      let key = "";
      if (kind === "object") {
        this.skipWhitespace();
        if (this.text[this.position] !== '"') this.fail(this.position);
        key = this.string();
        this.skipWhitespace();
        if (this.text[this.position] !== ":") this.fail(this.position);
        this.position += 1;
      }
      entries.push(newJsonEntry(key, this.value(depth + 1)));
      this.skipWhitespace();
      const next = this.text[this.position];
      this.position += 1;
      if (next === close) return { kind, text: "", entries };
      if (next !== ",") this.fail(this.position - 1);
    }
  }

  // The closing quote is the first one not taken by a backslash; the quoted text is then
  // decoded, failing at the first raw control character or invalid escape.
  private string(): string {
    const text = this.text;
    const start = this.position + 1;
    let end = start;
    for (;;) {
      if (end >= text.length) this.fail(text.length);
      const code = text.charCodeAt(end);
      if (code === 0x22) break;
      end += code === 0x5c ? 2 : 1;
    }
    this.position = end + 1;
    return this.decode(start, end);
  }

  // Checks the quoted text by the JSON rules; the engine's own reader then decodes what passed.
  private decode(start: number, end: number): string {
    const text = this.text;
    let escaped = false;
    for (let i = start; i < end; i += 1) {
      const code = text.charCodeAt(i);
      if (code < 0x20) this.fail(i);
      if (code !== 0x5c) continue;
      escaped = true;
      if (text[i + 1] === "u") {
        for (let h = i + 2; h < i + 6; h += 1) {
          if (h >= end || !isHexDigit(text.charCodeAt(h))) this.fail(h);
        }
        i += 5;
      } else if (simpleEscapes.has(text[i + 1])) {
        i += 1;
      } else {
        this.fail(i + 1);
      }
    }
    return escaped
      ? (JSON.parse(text.slice(start - 1, end + 1)) as string)
      : text.slice(start, end);
  }

  private literal(word: string, kind: "boolean" | "null"): JsonNode {
    for (let k = 0; k < word.length; k += 1) {
      if (this.text[this.position + k] !== word[k]) this.fail(this.position + k);
    }
    this.position += word.length;
    return { kind, text: word, entries: [] };
  }

  private number(): JsonNode {
    const start = this.position;
    const { end, complete } = scanNumber(this.text, start);
    if (!complete) this.fail(end);
    this.position = end;
    return { kind: "number", text: this.text.slice(start, end), entries: [] };
  }
}

// A strict RFC 8259 reader. Failures are translated messages: the text is too long, a syntax
// error at a 1-based position, or a tree too large or too deep for the given limits.
export function parseJsonTree(
  text: string,
  limits: Readonly<JsonLimits> = defaultJsonLimits,
): JsonNode {
  if (text.length > limits.characters) {
    throw new Error(
      translate("Tablo düzenleyici en fazla 1 MB JSON açar. Metin görünümünü kullanabilirsiniz."),
    );
  }
  return new TreeReader(text, limits).root();
}

interface WriteOptions {
  checkNumbers: boolean;
  omitDisabled: boolean;
}

// Since ES2019 JSON.stringify escapes quotes, backslashes, control characters and unpaired
// surrogates and leaves every other character as it is, so the written text is always
// well-formed Unicode.
const stringLiteral = (text: string) => JSON.stringify(text);

function writeNode(node: JsonNode, level: number, options: WriteOptions, out: string[]): void {
  switch (node.kind) {
    case "string":
      out.push(stringLiteral(node.text));
      return;
    case "number":
      if (options.checkNumbers && !isJsonNumber(node.text)) {
        throw new Error(translate("Geçerli bir JSON sayısı girin."));
      }
      out.push(node.text);
      return;
    case "boolean":
      if (node.text !== "true" && node.text !== "false") {
        throw new Error(translate("Boolean true veya false olmalı."));
      }
      out.push(node.text);
      return;
    case "null":
      out.push("null");
      return;
    case "object":
    case "array":
      writeContainer(node, level, options, out);
  }
}

function writeContainer(node: JsonNode, level: number, options: WriteOptions, out: string[]) {
  const [open, close] = node.kind === "object" ? ["{", "}"] : ["[", "]"];
  const entries = options.omitDisabled
    ? node.entries.filter((entry) => entry.enabled !== false)
    : node.entries;
  if (entries.length === 0) {
    out.push(open, close);
    return;
  }
  const indent = "  ".repeat(level + 1);
  out.push(open, "\n");
  entries.forEach((entry, index) => {
    if (index > 0) out.push(",\n");
    out.push(indent);
    if (node.kind === "object") out.push(stringLiteral(entry.key), ": ");
    writeNode(entry.node, level + 1, options, out);
  });
  out.push("\n", "  ".repeat(level), close);
}

// One fixed layout: two blanks per level, one entry per line, "key": value in objects.
export function serializeJsonTree(
  node: JsonNode,
  level = 0,
  checkNumbers = true,
  omitDisabled = false,
): string {
  const out: string[] = [];
  writeNode(node, level, { checkNumbers, omitDisabled }, out);
  return out.join("");
}
