// One collection of a flow's command-line export, made ready for the collection export: only the
// requests the flow uses, the global variables merged in, and every authentication value and
// keychain-held row replaced by a reference to a variable that holds the marker, for the user to
// fill in the file.
import {
  newRow,
  type Auth,
  type Collection,
  type KeyValueRow,
  type SavedRequest,
} from "../../core/workspace";
import { redactionMarker } from "../../request/assembly";
import { hasCredentialRef } from "./storedCredentials";
import { isTemplateValue } from "./secretNames";

// One numbering over the masked authentications and rows of one export.
export interface ReferenceCounter {
  value: number;
}

// Globals, then the collection's; a repeated key keeps its first position and its last row.
// Disabled rows take part like others.
export function mergedVariables(
  globals: readonly KeyValueRow[],
  own: readonly KeyValueRow[],
): KeyValueRow[] {
  const rows = new Map<string, KeyValueRow>();
  for (const row of [...globals, ...own]) rows.set(row.key, row);
  return [...rows.values()];
}

type AuthField = "token" | "username" | "password" | "key" | "value";

// The fields each authentication type hides behind a variable; the user name only when the
// record has none of its own, the API key name only when it is empty.
function maskedFields(auth: Auth, hadCredentialRef: boolean): AuthField[] {
  switch (auth.type) {
    case "bearer":
      return ["token"];
    case "basic":
      return hadCredentialRef || !auth.username ? ["username", "password"] : ["password"];
    case "apikey":
      return auth.key ? ["value"] : ["key", "value"];
    default:
      return [];
  }
}

interface Preparation {
  collection: Collection;
  counter: ReferenceCounter;
  // The authentication values replaced by references: still secrets wherever else they occur.
  removed: string[];
}

export interface PreparedCollection {
  collection: Collection;
  removedSecrets: string[];
}

function reference(prep: Preparation, name: string): string {
  prep.collection.variables.push(newRow(name, redactionMarker));
  return `{{${name}}}`;
}

function prepareAuth(prep: Preparation, auth: Auth | undefined): void {
  if (auth === undefined || auth.type === "none" || auth.type === "inherit") return;
  prep.counter.value += 1;
  const n = prep.counter.value;
  const hadCredentialRef = hasCredentialRef(auth);
  delete auth.credentialRef;
  for (const field of maskedFields(auth, hadCredentialRef)) {
    const value = auth[field];
    if (value !== undefined && isTemplateValue(value)) continue;
    if (value !== undefined && field !== "username") prep.removed.push(value);
    auth[field] = reference(prep, `auth_${n}_${field}`);
  }
}

function prepareRows(prep: Preparation, rows: KeyValueRow[]): void {
  for (const row of rows) {
    if (row.secretRef === undefined) continue;
    prep.counter.value += 1;
    row.value = reference(prep, `field_${prep.counter.value}`);
    delete row.secretRef;
  }
}

function prepareRequest(prep: Preparation, request: SavedRequest): void {
  prepareAuth(prep, request.auth);
  prepareRows(prep, request.headers);
  prepareRows(prep, request.query);
}

// A prepared copy of `collection` keeping the requests named in `requestIds`, in its own order.
export function prepareCliCollection(
  collection: Collection,
  globals: readonly KeyValueRow[],
  requestIds: ReadonlySet<string>,
  counter: ReferenceCounter,
): PreparedCollection {
  const copy = structuredClone(collection);
  copy.requests = copy.requests.filter((request) => requestIds.has(request.id));
  copy.variables = mergedVariables(globals, copy.variables);
  const prep: Preparation = { collection: copy, counter, removed: [] };
  prepareAuth(prep, copy.auth);
  for (const folder of copy.folders ?? []) prepareAuth(prep, folder.auth);
  for (const request of copy.requests) prepareRequest(prep, request);
  return { collection: copy, removedSecrets: prep.removed };
}
