// The project file of one collection: a copy with new ids in which every value that looks secret
// is replaced by the redaction marker, file references are dropped and secret references left out,
// so the file can be passed on without leaking credentials. Pure: it reads nothing and writes
// nothing.
import type { DynamicValue } from "../../core/dynamicValueRecord";
import {
  newId,
  type Auth,
  type Collection,
  type Environment,
  type Folder,
  type KeyValueRow,
  type SavedRequest,
  type UploadRow,
} from "../../core/workspace";
import { redactionMarker } from "../../request/assembly";
import { maskBody } from "./bodyMasking";
import { createMaskers, knownSecrets, type Maskers } from "./knownSecrets";
import type { Masker } from "./secretFinder";
import { isSecretName, isTemplateValue } from "./secretNames";
import { maskName, maskUrl } from "./urlMasking";

export const collectionExportFormat = "zintu-collection";

export interface CollectionExport {
  format: typeof collectionExportFormat;
  version: 1;
  collection: Collection;
}

function maskRow<T extends KeyValueRow>(row: T, mask: Masker): T {
  const hidden =
    row.secretRef !== undefined || (isSecretName(row.key) && !isTemplateValue(row.value));
  const copy = { ...row, id: newId(), value: hidden ? redactionMarker : mask(row.value) };
  delete copy.secretRef;
  return copy;
}

const maskRows = (rows: readonly KeyValueRow[], mask: Masker) =>
  rows.map((row) => maskRow(row, mask));

const authSecretMembers = ["password", "token", "value"] as const;

// The type, user name, key name and location stay; secret members become the marker unless they
// name a variable, and empty ones are left out.
export function maskAuth(auth: Auth): Auth {
  const copy = { ...auth };
  delete copy.credentialRef;
  for (const member of authSecretMembers) {
    const value = copy[member];
    if (value === undefined || value === "") delete copy[member];
    else if (!isTemplateValue(value)) copy[member] = redactionMarker;
  }
  return copy;
}

const dynamicTexts = [
  "prefix",
  "suffix",
  "uuidNamespace",
  "uuidLocalId",
  "uuidPayload",
  "integerMin",
  "integerMax",
  "customAlphabet",
  "template",
] as const;

function maskDynamicValue(dynamic: DynamicValue, mask: Masker): DynamicValue {
  const copy: Record<string, unknown> = { ...dynamic };
  for (const member of dynamicTexts) {
    const value = copy[member];
    if (typeof value === "string") copy[member] = mask(value);
  }
  const key = dynamic.key;
  copy.key = key !== "" && !isTemplateValue(key) ? redactionMarker : mask(key);
  return copy as unknown as DynamicValue;
}

function maskPart(part: UploadRow, mask: Masker): UploadRow {
  const copy = { ...part };
  delete copy.path;
  delete copy.filename;
  if (part.type === "file") copy.value = "";
  else copy.value = isSecretName(part.key) ? redactionMarker : mask(part.value);
  return copy;
}

function maskRequest(request: SavedRequest, maskers: Maskers): SavedRequest {
  const mask = maskers.text;
  const copy: SavedRequest = maskBody(
    {
      ...request,
      id: newId(),
      name: maskName(request.name, maskers.url),
      url: maskUrl(request.url, maskers.url),
      headers: maskRows(request.headers, mask),
      query: maskRows(request.query, mask),
    },
    mask,
  );
  if (request.auth !== undefined) copy.auth = maskAuth(request.auth);
  if (request.dynamicValues !== undefined) {
    copy.dynamicValues = request.dynamicValues.map((dynamic) => maskDynamicValue(dynamic, mask));
  }
  if (request.multipart !== undefined) {
    copy.multipart = request.multipart.map((part) => maskPart(part, mask));
  }
  delete copy.filePath;
  delete copy.fileName;
  return copy;
}

const maskEnvironment = (environment: Environment, mask: Masker): Environment => ({
  ...environment,
  variables: maskRows(environment.variables, mask),
});

function maskFolder(folder: Folder, mask: Masker): Folder {
  const copy = { ...folder, variables: maskRows(folder.variables, mask) };
  if (folder.auth !== undefined) copy.auth = maskAuth(folder.auth);
  return copy;
}

// The masked copy of `collection` as the file holds it: new collection, request and row ids;
// environments keep theirs, so `activeEnvironmentId` still names the same one. `removedSecrets`
// are values a caller has already replaced in the collection, to be masked wherever else they
// occur.
export function maskCollection(
  collection: Collection,
  removedSecrets: readonly string[] = [],
): Collection {
  const maskers = createMaskers(knownSecrets(collection, removedSecrets));
  const mask = maskers.text;
  const copy: Collection = {
    ...collection,
    id: newId(),
    variables: maskRows(collection.variables, mask),
    requests: collection.requests.map((request) => maskRequest(request, maskers)),
  };
  if (collection.auth !== undefined) copy.auth = maskAuth(collection.auth);
  if (collection.environments !== undefined) {
    copy.environments = collection.environments.map((env) => maskEnvironment(env, mask));
  }
  if (collection.folders !== undefined) {
    copy.folders = collection.folders.map((folder) => maskFolder(folder, mask));
  }
  return copy;
}

export function exportCollection(collection: Collection): string {
  const document: CollectionExport = {
    format: collectionExportFormat,
    version: 1,
    collection: maskCollection(collection),
  };
  return JSON.stringify(document, null, 2);
}
