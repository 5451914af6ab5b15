// Edits of a request's multipart parts, each giving a new list.
import type { PickedFile } from "../core/commands";
import { newRow, type UploadRow } from "../core/workspace";

export type PartType = UploadRow["type"];
export type PartPatch = Partial<Pick<UploadRow, "enabled" | "key" | "value">>;

export const newPart = (): UploadRow => ({ ...newRow(), type: "text" });

function withoutFile({ path: _path, filename: _filename, ...part }: UploadRow): UploadRow {
  return part;
}

export function editPart(parts: readonly UploadRow[], id: string, patch: PartPatch): UploadRow[] {
  return parts.map((part) => (part.id === id ? { ...part, ...patch } : part));
}

// A new type leaves no file behind: a text part never carries a path, a file part starts unpicked.
export function retypePart(parts: readonly UploadRow[], id: string, type: PartType): UploadRow[] {
  return parts.map((part) => (part.id === id ? { ...withoutFile(part), type } : part));
}

export function pickPartFile(
  parts: readonly UploadRow[],
  id: string,
  file: PickedFile,
): UploadRow[] {
  return parts.map((part) =>
    part.id === id ? { ...part, path: file.path, filename: file.filename } : part,
  );
}

export function removePart(parts: readonly UploadRow[], id: string): UploadRow[] {
  return parts.filter((part) => part.id !== id);
}
