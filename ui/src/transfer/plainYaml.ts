// A fast reader for the plain block YAML that tools write for large descriptions: one document
// whose root is a block mapping, with nested block mappings and sequences, plain, quoted and
// literal or folded block scalars, empty flow collections and comments. It reads such a text in
// one pass over its lines, many times faster than the general YAML reader, and gives exactly
// what that reader gives with the core schema. Whatever it does not know for certain (anchors,
// aliases, tags, directives, flow collections with content, explicit keys, tabs in the
// structure, unusual indentation, repeated keys, anything the YAML rules refuse) makes it
// decline, and the general reader decides. The folding of quoted, multi-line and block scalars
// is left to the YAML package's own scalar resolution, so those values are the package's.
import { CST } from "yaml";

type Value = unknown;

interface Line {
  indent: number;
  // The line without its indentation.
  text: string;
}

// Thrown to decline; caught at the top only.
function decline(): never {
  throw new Error("declined");
}

// The longest implicit key the YAML rules allow, kept clear of the limit.
const maxKeyLength = 1000;

// The core schema's resolution of a plain scalar, in the YAML package's order of tags.
const nullPattern = /^(?:~|[Nn]ull|NULL)?$/;
const boolPattern = /^(?:[Tt]rue|TRUE|[Ff]alse|FALSE)$/;
const octalPattern = /^0o[0-7]+$/;
const decimalPattern = /^[-+]?[0-9]+$/;
const hexPattern = /^0x[0-9a-fA-F]+$/;
const specialFloatPattern = /^(?:[-+]?\.(?:inf|Inf|INF)|\.nan|\.NaN|\.NAN)$/;
const exponentPattern = /^[-+]?(?:\.[0-9]+|[0-9]+(?:\.[0-9]*)?)[eE][-+]?[0-9]+$/;
const floatPattern = /^[-+]?(?:\.[0-9]+|[0-9]+\.[0-9]*)$/;
// Plain scalars beginning with none of these characters resolve to themselves.
const mayResolve = /^[-+.0-9~nNtTfF]/;

function plainValue(text: string): Value {
  if (text === "") return null;
  if (!mayResolve.test(text)) return text;
  if (nullPattern.test(text)) return null;
  if (boolPattern.test(text)) return text[0] === "t" || text[0] === "T";
  if (octalPattern.test(text)) return parseInt(text.substring(2), 8);
  if (decimalPattern.test(text)) return parseInt(text, 10);
  if (hexPattern.test(text)) return parseInt(text.substring(2), 16);
  if (specialFloatPattern.test(text)) {
    if (text.slice(-3).toLowerCase() === "nan") return NaN;
    return text[0] === "-" ? Number.NEGATIVE_INFINITY : Number.POSITIVE_INFINITY;
  }
  if (exponentPattern.test(text) || floatPattern.test(text)) return parseFloat(text);
  return text;
}

// A mapping key as the package's conversion writes it into an object.
const keyText = (value: Value): string => (value === null ? "" : String(value));

// A block scalar header: literal or folded, an indentation indicator and a chomping indicator
// in either order, no comment.
const blockHeader = /^([|>])(?:([1-9])([-+]?)|([-+])([1-9]?))?$/;

// First characters a plain scalar here may not have: indicators, reserved and flow characters.
const indicatorStart = /^[-?:,[\]{}#&*!|>'"%@`]/;

function resolved(token: CST.FlowScalar | CST.BlockScalar): string {
  const result = CST.resolveAsScalar(token, true, () => decline());
  if (result === null || typeof result.value !== "string") decline();
  return result.value;
}

// The index of the quote closing the quoted scalar that opens at `start` of `text`, or -1.
function closingQuote(text: string, start: number): number {
  const quote = text[start];
  for (let i = start + 1; i < text.length; i++) {
    const c = text[i];
    if (quote === '"' && c === "\\") i++;
    else if (c === quote) {
      if (quote === "'" && text[i + 1] === "'") i++;
      else return i;
    }
  }
  return -1;
}

// The text without the blanks (spaces and tabs, which are all YAML counts as blanks) at its
// start or its end.
function blanksCut(text: string, side: "start" | "end"): string {
  let start = 0;
  let end = text.length;
  if (side === "start") while (text[start] === " " || text[start] === "\t") start++;
  else while (text[end - 1] === " " || text[end - 1] === "\t") end--;
  return start === 0 && end === text.length ? text : text.slice(start, end);
}

// What may follow a value on its line: blanks and a comment after a blank.
function endsCleanly(rest: string): boolean {
  const trimmed = blanksCut(rest, "start");
  return trimmed === "" || (trimmed[0] === "#" && trimmed.length < rest.length);
}

class Reader {
  private index = 0;

  constructor(private readonly lines: Line[]) {}

  // The document: an optional start marker, a root mapping at the left edge, nothing after it.
  document(): Record<string, Value> {
    this.skipBlank();
    if (this.lines[this.index]?.text === "---" && this.lines[this.index].indent === 0) {
      this.index++;
      this.skipBlank();
    }
    const first = this.lines[this.index];
    if (first === undefined || first.indent !== 0 || this.startsItem(first)) decline();
    const root = this.mapping(0);
    this.skipBlank();
    if (this.index < this.lines.length) decline();
    return root;
  }

  private isBlank(line: Line): boolean {
    return line.text === "" || line.text[0] === "#";
  }

  private skipBlank(): void {
    while (this.index < this.lines.length && this.isBlank(this.lines[this.index])) this.index++;
  }

  // The next line that is neither empty nor a comment, without moving past it.
  private peek(): Line | undefined {
    this.skipBlank();
    return this.lines[this.index];
  }

  private startsItem(line: Line): boolean {
    return line.text === "-" || line.text.startsWith("- ");
  }

  private mapping(indent: number): Record<string, Value> {
    const map: Record<string, Value> = {};
    const keys = new Set<string>();
    for (let line = this.peek(); line !== undefined; line = this.peek()) {
      if (line.indent < indent) break;
      if (line.indent > indent || this.startsItem(line)) decline();
      const [key, rest] = this.key(line.text);
      if (keys.has(key) || key === "__proto__") decline();
      keys.add(key);
      this.index++;
      map[key] = this.value(rest, indent, true);
    }
    return map;
  }

  private sequence(indent: number): Value[] {
    const list: Value[] = [];
    for (let line = this.peek(); line !== undefined; line = this.peek()) {
      if (line.indent < indent || (line.indent === indent && !this.startsItem(line))) break;
      if (line.indent > indent) decline();
      const content = line.text.slice(1);
      const item = blanksCut(content, "start");
      if (content.includes("\t")) decline();
      const column = indent + 1 + (content.length - item.length);
      // A compact mapping or sequence: its first entry stands on the item's line, at the
      // item's column.
      if (this.startsItem({ indent: column, text: item })) {
        this.lines[this.index] = { indent: column, text: item };
        list.push(this.sequence(column));
      } else if (item !== "" && item[0] !== "#" && this.keyEnd(item) !== -1) {
        this.lines[this.index] = { indent: column, text: item };
        list.push(this.mapping(column));
      } else {
        this.index++;
        list.push(this.value(content, indent, false));
      }
    }
    return list;
  }

  // Where the colon ending a plain key stands in `text`, or -1 when the line holds no such key.
  private keyEnd(text: string): number {
    if (text[0] === '"' || text[0] === "'") {
      const close = closingQuote(text, 0);
      if (close === -1) return -1;
      let colon = close + 1;
      while (text[colon] === " ") colon++;
      return text[colon] === ":" && (colon + 1 === text.length || text[colon + 1] === " ")
        ? colon
        : -1;
    }
    for (let colon = text.indexOf(":"); colon !== -1; colon = text.indexOf(":", colon + 1)) {
      if (colon + 1 === text.length || text[colon + 1] === " ") return colon;
    }
    return -1;
  }

  // The key of a mapping entry and the text after its colon.
  private key(text: string): [string, string] {
    const colon = this.keyEnd(text);
    if (colon === -1 || colon > maxKeyLength) decline();
    const source = blanksCut(text.slice(0, colon), "end");
    const rest = text.slice(colon + 1);
    if (source[0] === '"' || source[0] === "'") return [this.quoted(source), rest];
    if (source === "" || indicatorStart.test(source) || /[ \t]#|\t/.test(source)) decline();
    return [keyText(plainValue(source)), rest];
  }

  private quoted(source: string): string {
    const inner = source.slice(1, -1);
    if (source[0] === "'") {
      if (!inner.includes("\n")) return inner.replaceAll("''", "'");
      return resolved({ type: "single-quoted-scalar", offset: 0, indent: 0, source });
    }
    if (!inner.includes("\\") && !inner.includes("\n")) return inner;
    return resolved({ type: "double-quoted-scalar", offset: 0, indent: 0, source });
  }

  // The value after a key's colon or an item's dash (`rest`), with what follows it on later
  // lines; `indent` is the indentation of the mapping or sequence it belongs to.
  private value(rest: string, indent: number, inMapping: boolean): Value {
    const text = blanksCut(rest, "start");
    if (text === "" || (text[0] === "#" && text.length < rest.length)) {
      return this.nested(indent, inMapping);
    }
    if (text.length === rest.length) decline();
    switch (text[0]) {
      case "|":
      case ">":
        return this.blockScalar(text, indent);
      case "[":
      case "{":
        return this.emptyCollection(text);
    }
    return this.scalar(text, indent);
  }

  // A quoted or plain scalar beginning with `text`.
  private scalar(text: string, indent: number): Value {
    if (text[0] === '"' || text[0] === "'") return this.quotedValue(text, indent);
    if (indicatorStart.test(text) && !/^-[^ ]/.test(text)) decline();
    return this.plain(text, indent);
  }

  // A value on the lines below its key or dash: a more indented block or scalar, a sequence at
  // the mapping's own indentation, or nothing.
  private nested(indent: number, inMapping: boolean): Value {
    const next = this.peek();
    if (next === undefined || next.indent < indent) return null;
    if (next.indent === indent) {
      return inMapping && this.startsItem(next) ? this.sequence(indent) : null;
    }
    if (this.startsItem(next)) return this.sequence(next.indent);
    if (this.keyEnd(next.text) !== -1) return this.mapping(next.indent);
    if (/^[|>[{]/.test(next.text)) decline();
    this.index++;
    return this.scalar(next.text, indent);
  }

  // `[]` or `{}`, blanks allowed inside.
  private emptyCollection(text: string): Value {
    const empty = /^(?:\[[ ]*\]|\{[ ]*\})/.exec(text) ?? decline();
    if (!endsCleanly(text.slice(empty[0].length))) decline();
    return text[0] === "[" ? [] : {};
  }

  // The lines after the current one that continue a plain scalar: more indented than `indent`,
  // or empty when a more indented line follows. A comment line ends the scalar.
  private continuation(indent: number): string[] {
    const taken: string[] = [];
    let end = this.index;
    for (let i = this.index; i < this.lines.length; i++) {
      const line = this.lines[i];
      if (line.text !== "" && (line.indent <= indent || line.text[0] === "#")) break;
      if (line.text !== "") end = i + 1;
    }
    for (let i = this.index; i < end; i++) {
      const line = this.lines[i];
      taken.push(" ".repeat(line.indent) + line.text);
    }
    this.index = end;
    return taken;
  }

  private plain(text: string, indent: number): Value {
    const comment = text.search(/[ \t]#/);
    const first = blanksCut(comment === -1 ? text : text.slice(0, comment), "end");
    if (first.includes(": ") || first.endsWith(":") || first.includes("\t")) decline();
    const more = this.continuation(indent);
    if (more.length === 0) return plainValue(first);
    if (comment !== -1) decline();
    for (const line of more) {
      const content = blanksCut(blanksCut(line, "start"), "end");
      if (/:( |$)|[ \t]#|\t/.test(content)) decline();
    }
    const source = blanksCut([first, ...more].join("\n"), "end");
    return plainValue(resolved({ type: "scalar", offset: 0, indent, source }));
  }

  private quotedValue(text: string, indent: number): string {
    let close = closingQuote(text, 0);
    if (close !== -1) {
      if (!endsCleanly(text.slice(close + 1))) decline();
      return this.quoted(text.slice(0, close + 1));
    }
    // The quote closes on a later line, each of which is more indented than the block.
    const parts = [text];
    for (;;) {
      const line = this.lines[this.index];
      if (line === undefined || (line.text !== "" && line.indent <= indent)) decline();
      this.index++;
      const whole = " ".repeat(line.indent) + line.text;
      parts.push(whole);
      const source = parts.join("\n");
      close = closingQuote(source, 0);
      if (close === -1) continue;
      if (!endsCleanly(source.slice(close + 1))) decline();
      return this.quoted(source.slice(0, close + 1));
    }
  }

  // A literal or folded block scalar. Its lines are those below the header that are empty or
  // indented at least as much as its content: by the header's indentation indicator, else by
  // its first line. Empty lines at its end belong to it when it keeps them.
  private blockScalar(text: string, indent: number): string {
    const header = blanksCut(text, "end");
    const parts = blockHeader.exec(header) ?? decline();
    const explicit = Number(parts[2] ?? parts[5] ?? 0);
    const keep = (parts[3] ?? parts[4]) === "+";
    const start = this.index;
    let contentIndent = explicit === 0 ? -1 : indent + explicit;
    let end = start;
    for (let i = start; i < this.lines.length; i++) {
      const line = this.lines[i];
      if (line.text === "") continue;
      if (contentIndent === -1) {
        if (line.indent <= indent) break;
        contentIndent = line.indent;
      }
      if (line.indent < contentIndent) {
        if (line.indent > indent) decline();
        break;
      }
      end = i + 1;
    }
    if (end === start) decline();
    let tail = end;
    while (tail < this.lines.length && this.lines[tail].text === "") tail++;
    if (keep) {
      // At the end of the text the general reader counts the last line break its own way.
      if (tail === this.lines.length) decline();
      end = tail;
    } else {
      // Spaces on empty lines beyond the content's indentation would be content.
      for (let i = end; i < tail; i++) if (this.lines[i].indent > contentIndent) decline();
    }
    const body = this.lines
      .slice(start, end)
      .map((line) => " ".repeat(line.indent) + line.text)
      .join("\n");
    this.index = end;
    return resolved({
      type: "block-scalar",
      offset: 0,
      indent,
      props: [
        { type: "block-scalar-header", offset: 0, indent, source: header },
        { type: "newline", offset: 0, indent, source: "\n" },
      ],
      source: `${body}\n`,
    });
  }
}

// Lines with their indentation counted; a line of spaces only is empty, its spaces its
// indentation. Null when some line is indented with a tab.
function splitLines(text: string): Line[] | null {
  const raws = text.split("\n");
  const lines: Line[] = new Array<Line>(raws.length);
  for (let i = 0; i < raws.length; i++) {
    const raw = raws[i];
    let indent = 0;
    while (raw.charCodeAt(indent) === 0x20) indent++;
    if (raw.charCodeAt(indent) === 0x09) return null;
    lines[i] = { indent, text: indent === 0 ? raw : raw.slice(indent) };
  }
  return lines;
}

// The document's value when the text is plain block YAML this reader knows; null otherwise.
export function readPlainYaml(text: string): { value: Record<string, Value> } | null {
  if (text.includes("\r")) {
    if (/\r(?!\n)/.test(text)) return null;
    text = text.replaceAll("\r\n", "\n");
  }
  const lines = splitLines(text);
  if (lines === null) return null;
  try {
    return { value: new Reader(lines).document() };
  } catch {
    // Declined, or beyond what this reader can do (nesting deeper than its stack): the general
    // reader decides.
    return null;
  }
}
