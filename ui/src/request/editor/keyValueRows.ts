// Row edits of the key–value editor. Each returns the whole new list; the fields address their
// row by position, the menu and the delete button by position too (a row's id stays with it).
import { newId, newRow, type KeyValueRow } from "../../core/workspace";

export function setRowField(
  rows: readonly KeyValueRow[],
  index: number,
  field: "key" | "value",
  text: string,
): KeyValueRow[] {
  return rows.map((row, at) => (at === index ? { ...row, [field]: text } : row));
}

export function setRowEnabled(
  rows: readonly KeyValueRow[],
  index: number,
  enabled: boolean,
): KeyValueRow[] {
  return rows.map((row, at) => (at === index ? { ...row, enabled } : row));
}

// A copy with a new id right below the row.
export function duplicateRow(rows: readonly KeyValueRow[], index: number): KeyValueRow[] {
  if (!rows[index]) return [...rows];
  return [...rows.slice(0, index + 1), { ...rows[index], id: newId() }, ...rows.slice(index + 1)];
}

export function insertRowBelow(rows: readonly KeyValueRow[], index: number): KeyValueRow[] {
  return [...rows.slice(0, index + 1), newRow(), ...rows.slice(index + 1)];
}

export function removeRow(rows: readonly KeyValueRow[], index: number): KeyValueRow[] {
  return rows.filter((_, at) => at !== index);
}
