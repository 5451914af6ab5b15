// The lines the code viewer lays out, their filter by a search text, and the window of rows it
// builds for a scroll position.
import { cutAtCodePoint } from "../core/textCut";
import { displayCharacterLimit, displayLineLimit } from "./displayText";

export interface ViewerLine {
  // The line's number in the whole text, counted from 1.
  number: number;
  text: string;
}

export const rowHeight = 20;
export const overscanRows = 8;

// The first characters of the text, split at line feeds, at most the first lines.
export function viewerLines(text: string): ViewerLine[] {
  const shown = cutAtCodePoint(text, displayCharacterLimit);
  const lines: ViewerLine[] = [];
  let start = 0;
  while (lines.length < displayLineLimit) {
    const end = shown.indexOf("\n", start);
    lines.push({ number: lines.length + 1, text: shown.slice(start, end < 0 ? undefined : end) });
    if (end < 0) break;
    start = end + 1;
  }
  return lines;
}

// The lower-cased form of each line, computed once per list: typing a search compares against it
// without lower-casing fifty thousand lines on every key.
const lowered = new WeakMap<readonly ViewerLine[], string[]>();

function loweredLines(lines: readonly ViewerLine[]): string[] {
  let forms = lowered.get(lines);
  if (forms === undefined) {
    forms = lines.map((line) => line.text.toLowerCase());
    lowered.set(lines, forms);
  }
  return forms;
}

// The lines whose lower-cased text contains the lower-cased search; all of them for an empty one.
export function filterLines(lines: readonly ViewerLine[], search: string): readonly ViewerLine[] {
  const needle = search.toLowerCase();
  if (needle === "") return lines;
  const forms = loweredLines(lines);
  const kept: ViewerLine[] = [];
  for (let index = 0; index < lines.length; index += 1) {
    if (forms[index].includes(needle)) kept.push(lines[index]);
  }
  return kept;
}

// The rows to build, [start, end) in the kept list: those in view and eight more on each side.
export function visibleRows(
  scrollTop: number,
  viewportHeight: number,
  count: number,
): { start: number; end: number } {
  const first = Math.floor(scrollTop / rowHeight) - overscanRows;
  const last = Math.ceil((scrollTop + viewportHeight) / rowHeight) + overscanRows;
  const start = Math.min(Math.max(0, first), count);
  return { start, end: Math.min(Math.max(start, last), count) };
}

// Lines longer than this are laid out only around the part in view: a line of a million
// characters laid out whole holds the window for a second.
export const longLineLimit = 4_000;
const lineBlock = 1_024;

// The characters of a long line to lay out, [start, end), for a horizontal scroll position: the
// ones in view and a block on each side, in whole blocks so that small scrolls change nothing,
// and never between the two halves of a surrogate pair.
export function lineWindow(
  text: string,
  scrollLeft: number,
  viewportWidth: number,
  characterWidth: number,
): { start: number; end: number } {
  const first = Math.floor(scrollLeft / characterWidth / lineBlock) * lineBlock - lineBlock;
  const last =
    Math.ceil((scrollLeft + viewportWidth) / characterWidth / lineBlock) * lineBlock + lineBlock;
  let start = Math.min(Math.max(0, first), text.length);
  let end = Math.min(Math.max(start, last), text.length);
  if (start > 0 && isLowSurrogate(text.charCodeAt(start))) start -= 1;
  if (end < text.length && isLowSurrogate(text.charCodeAt(end))) end += 1;
  return { start, end };
}

function isLowSurrogate(code: number): boolean {
  return code >= 0xdc00 && code <= 0xdfff;
}
