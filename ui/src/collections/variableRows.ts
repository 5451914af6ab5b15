// Edits of one variable list. Each takes the latest rows and returns the next list, so an editor
// can hand it on as a functional update; a row that is gone by then is left alone.
import type { KeyValueRow } from "../core/workspace";

export type RowsUpdate = (rows: KeyValueRow[]) => KeyValueRow[];

export type RowPatch = Partial<Pick<KeyValueRow, "key" | "value" | "enabled">>;

export function changeRow(rows: KeyValueRow[], id: string, patch: RowPatch): KeyValueRow[] {
  return rows.map((row) => (row.id === id ? { ...row, ...patch } : row));
}

export function toggleRow(rows: KeyValueRow[], id: string): KeyValueRow[] {
  return rows.map((row) => (row.id === id ? { ...row, enabled: !row.enabled } : row));
}

export function removeRow(rows: KeyValueRow[], id: string): KeyValueRow[] {
  return rows.filter((row) => row.id !== id);
}

export function appendRow(rows: KeyValueRow[], row: KeyValueRow): KeyValueRow[] {
  return [...rows, row];
}

// The row's value now lives in the credential store under `reference`; the list keeps only that.
// A row removed meanwhile stays removed.
export function keepOnlyReference(
  rows: KeyValueRow[],
  id: string,
  reference: string,
): KeyValueRow[] {
  if (!rows.some((row) => row.id === id)) return rows;
  return rows.map((row) => (row.id === id ? { ...row, secretRef: reference, value: "" } : row));
}
