// JSON written again with two-space indentation in one pass over the text, without building a
// tree: the same text `serializeJsonTree(parseJsonTree(text, limits))` gives, and null wherever
// that would fail. The output goes into one growing buffer of UTF-16 units, so that a response
// of several megabytes makes a handful of allocations rather than a million small strings.
import type { JsonLimits } from "../request/jsonTree";

// A string token by the JSON rules: no raw control characters, only the defined escapes. Runs of
// plain characters are taken whole, which keeps long strings fast.
const stringToken =
  /"[^"\\\u0000-\u001f]*(?:\\(?:["\\/bfnrt]|u[0-9a-fA-F]{4})[^"\\\u0000-\u001f]*)*"/y;
const numberToken = /-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:[eE][+-]?[0-9]+)?/y;

class Malformed extends Error {}

const sliceUnits = 8192;

const isBlank = (code: number) => code === 0x20 || code === 0x0a || code === 0x0d || code === 0x09;
const isSurrogate = (code: number) => code >= 0xd800 && code <= 0xdfff;

class PrettyWriter {
  private position = 0;
  private nodes = 0;
  private buffer: Uint16Array;
  private length = 0;

  constructor(
    private readonly text: string,
    private readonly limits: Readonly<JsonLimits>,
  ) {
    this.buffer = new Uint16Array(text.length * 2 + 16);
  }

  document(): string {
    this.value(0);
    this.skipWhitespace();
    if (this.position < this.text.length) throw new Malformed();
    return this.written();
  }

  // The buffer as text, converted a slice at a time (a call takes a bounded number of arguments).
  private written(): string {
    const slices: string[] = [];
    for (let start = 0; start < this.length; start += sliceUnits) {
      const slice = this.buffer.subarray(start, Math.min(start + sliceUnits, this.length));
      slices.push(String.fromCharCode.apply(null, slice as unknown as number[]));
    }
    return slices.join("");
  }

  private room(extra: number): void {
    if (this.length + extra <= this.buffer.length) return;
    const grown = new Uint16Array((this.length + extra) * 2);
    grown.set(this.buffer.subarray(0, this.length));
    this.buffer = grown;
  }

  private emit(piece: string): void {
    this.room(piece.length);
    for (let i = 0; i < piece.length; i += 1) this.buffer[this.length++] = piece.charCodeAt(i);
  }

  private newLine(level: number): void {
    this.room(1 + level * 2);
    this.buffer[this.length++] = 0x0a;
    for (let i = 0; i < level * 2; i += 1) this.buffer[this.length++] = 0x20;
  }

  private skipWhitespace(): void {
    while (isBlank(this.text.charCodeAt(this.position))) this.position += 1;
  }

  private value(depth: number): void {
    this.skipWhitespace();
    this.nodes += 1;
    if (depth > this.limits.depth || this.nodes > this.limits.nodes) throw new Malformed();
    const code = this.text.charCodeAt(this.position);
    if (code === 0x7b) this.container(depth, 0x7d);
    else if (code === 0x5b) this.container(depth, 0x5d);
    else if (code === 0x22) this.string();
    else if (code === 0x74) this.word("true");
    else if (code === 0x66) this.word("false");
    else if (code === 0x6e) this.word("null");
    else this.copy(this.token(numberToken));
  }

  private container(depth: number, close: number): void {
    const object = close === 0x7d;
    this.emit(object ? "{" : "[");
    this.position += 1;
    this.skipWhitespace();
    if (this.text.charCodeAt(this.position) === close) {
      this.position += 1;
      this.emit(object ? "}" : "]");
      return;
    }
    for (let first = true; ; first = false) {
      if (!first) this.emit(",");
      this.newLine(depth + 1);
      if (object) {
        this.skipWhitespace();
        if (this.text.charCodeAt(this.position) !== 0x22) throw new Malformed();
        this.string();
        this.emit(": ");
        this.skipWhitespace();
        if (this.text.charCodeAt(this.position) !== 0x3a) throw new Malformed();
        this.position += 1;
      }
      this.value(depth + 1);
      this.skipWhitespace();
      const next = this.text.charCodeAt(this.position);
      this.position += 1;
      if (next === close) break;
      if (next !== 0x2c) throw new Malformed();
    }
    this.newLine(depth);
    this.emit(object ? "}" : "]");
  }

  // The end of the token the pattern finds at the current position.
  private token(pattern: RegExp): number {
    pattern.lastIndex = this.position;
    if (!pattern.test(this.text)) throw new Malformed();
    return pattern.lastIndex;
  }

  // Copies the source from the current position to `end`; false when it met a backslash or a
  // surrogate on the way, which leaves the copy unfinished.
  private copy(end: number): boolean {
    const text = this.text;
    this.room(end - this.position);
    for (let i = this.position; i < end; i += 1) {
      const code = text.charCodeAt(i);
      if (code === 0x5c || isSurrogate(code)) return false;
      this.buffer[this.length++] = code;
    }
    this.position = end;
    return true;
  }

  // Written as the tree writes decoded text: escapes in their standard form, lone surrogates
  // escaped. A token without escapes or surrogates is already in that form.
  private string(): void {
    const start = this.position;
    const end = this.token(stringToken);
    const mark = this.length;
    if (this.copy(end)) return;
    this.length = mark;
    this.emit(JSON.stringify(JSON.parse(this.text.slice(start, end)) as string));
    this.position = end;
  }

  private word(word: string): void {
    if (!this.text.startsWith(word, this.position)) throw new Malformed();
    this.position += word.length;
    this.emit(word);
  }
}

export function prettyJson(text: string, limits: Readonly<JsonLimits>): string | null {
  if (text.length > limits.characters) return null;
  try {
    return new PrettyWriter(text, limits).document();
  } catch (error) {
    if (error instanceof Malformed) return null;
    throw error;
  }
}
