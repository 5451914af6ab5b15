// The workspace backup file: the whole workspace unchanged (ids, secret references and plain
// values included), written to and read from one JSON text. The shape check accepts only what
// reads back as written, so every backup that is written can be restored.
import { validateFlows } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import { isRecord } from "../../core/plainData";
import type { Workspace } from "../../core/workspace";
import { hasRepeatedKey } from "../repeatedKeys";

export const backupFormat = "tolvane-workspace-backup";
// Decimal megabytes of UTF-8, for the text written, the text read and the chosen file's size.
export const maxBackupBytes = 25_000_000;

export const invalidBackup = "Geçersiz veya desteklenmeyen Tolvane yedek dosyası.";
export const oversizedBackup = "Yedek dosyası 25 MB sınırını aşıyor.";

export interface WrittenBackup {
  name: string;
  text: string;
}

// What the restore needs of a chosen file: its size, known before anything is read, and its text.
export interface BackupFile {
  size: number;
  text(): Promise<string>;
}

function refuse(message: string): never {
  throw new Error(translate(message));
}

const isText = (value: unknown): value is string => typeof value === "string";
const absent = (value: unknown) => value === undefined;

function hasTexts(record: Record<string, unknown>, keys: readonly string[]): boolean {
  return keys.every((key) => isText(record[key]));
}

function isRows(value: unknown): boolean {
  return (
    Array.isArray(value) &&
    value.every(
      (row) =>
        isRecord(row) && hasTexts(row, ["id", "key", "value"]) && typeof row.enabled === "boolean",
    )
  );
}

function isListOf(value: unknown, entry: (item: Record<string, unknown>) => boolean): boolean {
  return Array.isArray(value) && value.every((item) => isRecord(item) && entry(item));
}

const requestTexts = ["id", "name", "method", "url", "body", "bodyType", "folder"] as const;

// A timeout must be a finite number: JSON writes NaN and the infinities as null, which no
// restore accepts.
function isRequest(request: Record<string, unknown>): boolean {
  return (
    hasTexts(request, requestTexts) &&
    isRows(request.headers) &&
    isRows(request.query) &&
    typeof request.timeout === "number" &&
    Number.isFinite(request.timeout)
  );
}

function isCollection(collection: Record<string, unknown>): boolean {
  const { environments, folders } = collection;
  return (
    hasTexts(collection, ["id", "name"]) &&
    isRows(collection.variables) &&
    isListOf(collection.requests, isRequest) &&
    (absent(environments) ||
      isListOf(environments, (e) => hasTexts(e, ["id", "name"]) && isRows(e.variables))) &&
    (absent(folders) || isListOf(folders, (f) => isText(f.path) && isRows(f.variables)))
  );
}

const isTextList = (value: unknown) => Array.isArray(value) && value.every(isText);

function isWorkspaceShape(document: unknown): boolean {
  return (
    isRecord(document) &&
    document.version === 1 &&
    isText(document.activeId) &&
    isListOf(document.collections, isCollection) &&
    (absent(document.variables) || isRows(document.variables)) &&
    (absent(document.tabs) || isTextList(document.tabs)) &&
    (absent(document.pinnedTabs) || isTextList(document.pinnedTabs))
  );
}

// The structure every part of the interface relies on; the flows go through their own check and
// raise its message.
export function checkWorkspaceShape(document: unknown): Workspace {
  if (!isWorkspaceShape(document)) refuse(invalidBackup);
  const workspace = document as Workspace;
  if (!absent(workspace.flows)) validateFlows(workspace.flows);
  return workspace;
}

const encoder = new TextEncoder();

// Whether the text's UTF-8 form is longer than the limit. Each UTF-16 unit takes one to three
// bytes, which settles most texts by their length; the rest are encoded into room for one byte
// more than the limit, and a text that does not fit is longer.
export function exceedsBackupLimit(text: string, limit = maxBackupBytes): boolean {
  if (text.length > limit) return true;
  if (text.length * 3 <= limit) return false;
  const { read, written } = encoder.encodeInto(text, new Uint8Array(limit + 1));
  return read < text.length || written > limit;
}

// tolvane-backup-2026-12-15T03-30-10-123Z.json for a backup written at 03:30:10.123 UTC.
export function backupFileName(createdAt: string): string {
  return `tolvane-backup-${createdAt.replace(/[:.]/g, "-")}.json`;
}

export function writeWorkspaceBackup(workspace: Workspace, at: Date = new Date()): WrittenBackup {
  checkWorkspaceShape(workspace);
  const createdAt = at.toISOString();
  const document = { format: backupFormat, version: 1, createdAt, workspace };
  const text = JSON.stringify(document, null, 2);
  if (exceedsBackupLimit(text)) refuse(oversizedBackup);
  return { name: backupFileName(createdAt), text };
}

export function readWorkspaceBackup(text: string): Workspace {
  if (exceedsBackupLimit(text)) refuse(oversizedBackup);
  let document: unknown;
  try {
    document = JSON.parse(text);
  } catch {
    refuse(invalidBackup);
  }
  // A member named twice is read as a damaged file: JSON.parse would drop the first one silently.
  if (
    hasRepeatedKey(text) ||
    !isRecord(document) ||
    document.format !== backupFormat ||
    document.version !== 1 ||
    !isText(document.createdAt)
  ) {
    refuse(invalidBackup);
  }
  return checkWorkspaceShape(document.workspace);
}

// The chosen file's size is checked before a byte of it is read.
export async function readBackupFile(file: BackupFile): Promise<Workspace> {
  if (file.size > maxBackupBytes) refuse(oversizedBackup);
  return readWorkspaceBackup(await file.text());
}

export interface BackupCounts {
  collections: number;
  requests: number;
  flows: number;
}

export function backupCounts(workspace: Workspace): BackupCounts {
  return {
    collections: workspace.collections.length,
    requests: workspace.collections.reduce((sum, c) => sum + c.requests.length, 0),
    flows: workspace.flows?.length ?? 0,
  };
}
