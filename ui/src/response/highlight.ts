// Colouring one line of text as JSON, whether it is JSON or not: keys, strings, the words true,
// false and null, and numbers standing as whole words.
export type PieceStyle = "json-key" | "json-string" | "json-bool" | "json-number";

export interface LinePiece {
  text: string;
  style?: PieceStyle;
}

// Longer lines are shown as plain text: colouring them costs more than it helps.
export const highlightLengthLimit = 4_000;

const string = String.raw`"(?:[^"\\]|\\.)*"`;
const tokens = new RegExp(
  [
    String.raw`(${string}\s*:)`,
    `(${string})`,
    String.raw`\b(true|false|null)\b`,
    String.raw`(?<![\w.])(-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?)(?![\w.])`,
  ].join("|"),
  "g",
);

const styles: readonly PieceStyle[] = ["json-key", "json-string", "json-bool", "json-number"];

export function highlightJsonLine(line: string): LinePiece[] {
  if (line.length > highlightLengthLimit) return [{ text: line }];
  const pieces: LinePiece[] = [];
  let plainFrom = 0;
  for (const match of line.matchAll(tokens)) {
    const index = match.index;
    if (index > plainFrom) pieces.push({ text: line.slice(plainFrom, index) });
    const group = match.slice(1).findIndex((part) => part !== undefined);
    pieces.push({ text: match[0], style: styles[group] });
    plainFrom = index + match[0].length;
  }
  if (plainFrom < line.length || pieces.length === 0) pieces.push({ text: line.slice(plainFrom) });
  return pieces;
}
