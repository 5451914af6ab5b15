// The rows of the table view: one per node of the unfolded part of the tree, in document order,
// with what each row shows and where it lies. Rows have fixed heights (a string row grows by a
// line per line of text, up to five), so the table draws only the rows near the visible band.
import { translate } from "../../core/i18n";
import type { JsonEntry, JsonNode } from "../jsonTree";

export interface JsonRow {
  // Entry ids from the root down; empty for the root.
  path: readonly string[];
  // The path joined with "/": the row's identity and its folding key.
  key: string;
  // The parent's key ("data-json-parent" of the row).
  parentKey: string;
  // null for the root.
  entry: JsonEntry | null;
  node: JsonNode;
  parentKind: "object" | "array" | null;
  depth: number;
  label: string;
  // Position among its siblings and their number.
  index: number;
  siblings: number;
  // Left out of the send: its own flag, or an ancestor's.
  excluded: boolean;
  underExcluded: boolean;
  // Lines of the value field.
  lines: number;
}

export const maxValueLines = 5;
export const rowHeight = 34;
export const lineHeight = 18;

const isContainer = (node: JsonNode) => node.kind === "object" || node.kind === "array";

// Lines of a string value, counted only as far as the field shows them.
export function valueLines(node: JsonNode): number {
  if (node.kind !== "string") return 1;
  let lines = 1;
  let at = node.text.indexOf("\n");
  while (at >= 0 && lines < maxValueLines) {
    lines += 1;
    at = node.text.indexOf("\n", at + 1);
  }
  return lines;
}

export function jsonTableRows(tree: JsonNode, collapsed: ReadonlySet<string>): JsonRow[] {
  const rows: JsonRow[] = [];
  const root: JsonRow = {
    path: [],
    key: "",
    parentKey: "",
    entry: null,
    node: tree,
    parentKind: null,
    depth: 0,
    label: translate("Kök"),
    index: 0,
    siblings: 1,
    excluded: false,
    underExcluded: false,
    lines: valueLines(tree),
  };
  const visit = (row: JsonRow) => {
    rows.push(row);
    const node = row.node;
    if (!isContainer(node) || collapsed.has(row.key)) return;
    const parentKind = node.kind as "object" | "array";
    node.entries.forEach((entry, index) => {
      const path = [...row.path, entry.id];
      visit({
        path,
        key: path.join("/"),
        parentKey: row.key,
        entry,
        node: entry.node,
        parentKind,
        depth: row.depth + 1,
        label: parentKind === "array" ? `${row.label}[${index}]` : entry.key,
        index,
        siblings: node.entries.length,
        excluded: row.excluded || entry.enabled === false,
        underExcluded: row.excluded,
        lines: valueLines(entry.node),
      });
    });
  };
  visit(root);
  return rows;
}

export const rowHeightOf = (row: JsonRow) => rowHeight + (row.lines - 1) * lineHeight;

// The top of every row, and the total height as the last entry.
export function jsonRowTops(rows: readonly JsonRow[]): number[] {
  const tops = new Array<number>(rows.length + 1);
  let top = 0;
  for (let i = 0; i < rows.length; i += 1) {
    tops[i] = top;
    top += rowHeightOf(rows[i]);
  }
  tops[rows.length] = top;
  return tops;
}

export const rowIndent = (depth: number) => 8 + 16 * Math.min(depth, 12);

// The next row after `from` that has a value field (a string or a number), or -1.
export function nextValueRow(rows: readonly JsonRow[], from: number): number {
  for (let i = from + 1; i < rows.length; i += 1) {
    const kind = rows[i].node.kind;
    if (kind === "string" || kind === "number") return i;
  }
  return -1;
}

export type DrawnPiece = { row: number } | { gap: number };

// What the table draws: the rows of [start, end) and the rows that must stay in the document
// wherever they are (the row being dragged holds the pointer), with spacers of the height of the
// rows left out between them.
export function drawnPieces(
  tops: readonly number[],
  start: number,
  end: number,
  kept: readonly number[],
): DrawnPiece[] {
  const count = tops.length - 1;
  const indexes = new Set<number>();
  for (let i = start; i < end; i += 1) indexes.add(i);
  for (const index of kept) if (index >= 0 && index < count) indexes.add(index);
  const pieces: DrawnPiece[] = [];
  let next = 0;
  for (const index of [...indexes].sort((a, b) => a - b)) {
    if (index > next) pieces.push({ gap: tops[index] - tops[next] });
    pieces.push({ row: index });
    next = index + 1;
  }
  if (next < count) pieces.push({ gap: tops[count] - tops[next] });
  return pieces;
}
