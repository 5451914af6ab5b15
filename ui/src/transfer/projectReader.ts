// Reads the collection of a project file written by this system (or its predecessor's format
// name) into a new collection: every id is new, secrets and upload files stay behind, and every
// stored value is checked or converted before it can reach the workspace.
import type { DynamicValue } from "../core/dynamicValueRecord";
import { translate } from "../core/i18n";
import {
  newId,
  newRequest,
  newRow,
  type Auth,
  type Collection,
  type Environment,
  type Folder,
  type KeyValueRow,
  type SavedRequest,
  type UploadRow,
} from "../core/workspace";
import { maxDynamicValues, validateDynamicValue } from "../request/dynamicValue";
import { maxImportedRequests } from "./importCollection";
import { asText, finiteOr, isPresent, isRecord } from "./storedValues";

type Stored = Record<string, unknown>;

const projectFormats: readonly unknown[] = ["zintu-collection", "tolvane-collection"];
const authTypes: readonly unknown[] = ["none", "inherit", "basic", "bearer", "apikey"];
const bodyTypes: readonly unknown[] = ["none", "text", "json", "form", "multipart", "binary"];
const authTextMembers = ["username", "password", "token", "key", "value"] as const;
const defaultTimeout = 30;

function refuse(message: string): never {
  throw new Error(translate(message));
}

const member = (record: unknown, name: string): unknown =>
  isRecord(record) ? record[name] : undefined;

export function isProjectFile(document: Stored): boolean {
  return projectFormats.includes(document.format);
}

function readRows(list: unknown): KeyValueRow[] {
  if (!Array.isArray(list)) refuse("Geçersiz değişken/header tablosu.");
  return list.map((entry) => {
    const key = member(entry, "key");
    const value = member(entry, "value");
    if (typeof key !== "string" || typeof value !== "string") refuse("Geçersiz tablo satırı.");
    return newRow(key, value, member(entry, "enabled") !== false);
  });
}

// The stored rule without its keychain reference; an unknown rule is no rule at all.
function readAuth(stored: unknown): Auth | undefined {
  if (!isRecord(stored) || !authTypes.includes(stored.type)) return undefined;
  const auth: Stored = { ...stored };
  delete auth.credentialRef;
  for (const name of authTextMembers) {
    if (auth[name] !== undefined) auth[name] = asText(auth[name]);
  }
  return auth as unknown as Auth;
}

export function readDynamicValues(stored: unknown): DynamicValue[] | undefined {
  if (stored === undefined) return undefined;
  if (!Array.isArray(stored) || stored.length > maxDynamicValues) {
    refuse("Geçersiz dinamik değer listesi (en fazla 50).");
  }
  const names = new Set<unknown>();
  return stored.map((entry) => {
    if (!isRecord(entry)) refuse("Geçersiz dinamik değer.");
    const value = {
      ...entry,
      id: newId(),
      enabled: entry.enabled !== false,
      key: entry.key ?? "",
    } as unknown as DynamicValue;
    validateDynamicValue(value);
    if (names.has(value.name)) refuse("Dinamik değer adları yinelenemez.");
    names.add(value.name);
    return value;
  });
}

function readUploads(stored: unknown): UploadRow[] {
  if (!Array.isArray(stored)) return [];
  return stored.map((part) => ({
    ...newRow(asText(member(part, "key")), asText(member(part, "value"))),
    enabled: member(part, "enabled") !== false,
    type: member(part, "type") === "file" ? "file" : "text",
  }));
}

function readBindings(stored: unknown): unknown[] {
  if (!Array.isArray(stored)) return [];
  return stored
    .filter(
      (binding) =>
        typeof member(binding, "pointer") === "string" &&
        typeof member(binding, "variable") === "string",
    )
    .map((binding: Stored) => ({ ...binding, id: newId(), enabled: binding.enabled !== false }));
}

function readRequest(stored: unknown): SavedRequest {
  if (
    !isRecord(stored) ||
    typeof stored.url !== "string" ||
    typeof stored.method !== "string" ||
    !bodyTypes.includes(stored.bodyType)
  ) {
    refuse("Geçersiz Tolvane isteği.");
  }
  const request: Stored = { ...newRequest(translate("İstek")), ...stored };
  Object.assign(request, {
    id: newId(),
    name: asText(request.name),
    headers: readRows(stored.headers),
    query: readRows(stored.query),
    auth: readAuth(stored.auth),
    body: asText(stored.body),
    dynamicValues: readDynamicValues(stored.dynamicValues),
    folder: asText(stored.folder),
    timeout: finiteOr(Number(stored.timeout), 0) || defaultTimeout,
    multipart: readUploads(stored.multipart),
    responseBindings: readBindings(stored.responseBindings),
  });
  delete request.filePath;
  delete request.fileName;
  return withoutAbsentMembers(request) as unknown as SavedRequest;
}

function readEnvironment(stored: unknown): Environment {
  return {
    id: asText(member(stored, "id")),
    name: asText(member(stored, "name")),
    variables: readRows(member(stored, "variables")),
  };
}

function readFolder(stored: unknown): Folder {
  return withoutAbsentMembers({
    path: asText(member(stored, "path")),
    variables: readRows(member(stored, "variables") ?? []),
    auth: readAuth(member(stored, "auth")),
  });
}

const listOf = (stored: unknown): unknown[] => (Array.isArray(stored) ? stored : []);

export function readCollectionExport(document: Stored): Collection {
  const stored = document.collection;
  if (
    document.version !== 1 ||
    !isRecord(stored) ||
    !Array.isArray(stored.requests) ||
    !Array.isArray(stored.variables)
  ) {
    refuse("Tolvane proje dosyası bozuk veya sürümü desteklenmiyor.");
  }
  if (stored.requests.length > maxImportedRequests) refuse("En fazla 5.000 istek aktarılabilir.");
  const collection: Collection = {
    id: newId(),
    name: isPresent(stored.name) ? asText(stored.name) : translate("Tolvane koleksiyonu"),
    variables: readRows(stored.variables),
    auth: readAuth(stored.auth),
    activeEnvironmentId:
      stored.activeEnvironmentId === undefined ? undefined : asText(stored.activeEnvironmentId),
    environments: listOf(stored.environments).map(readEnvironment),
    folders: listOf(stored.folders).map(readFolder),
    requests: stored.requests.map(readRequest),
  };
  return withoutAbsentMembers(collection);
}

// Members left undefined above are absent from the record, as a stored document would have them.
function withoutAbsentMembers<T extends object>(record: T): T {
  for (const [name, value] of Object.entries(record)) {
    if (value === undefined) delete (record as Stored)[name];
  }
  return record;
}
