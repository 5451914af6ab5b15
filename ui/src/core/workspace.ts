// The workspace document: the whole user state as plain data. Editors never change a record in
// place; they build a new document from the old one.
import type { DynamicValue } from "./dynamicValueRecord";
import type { Flow } from "./flowRecords";
import { translate } from "./i18n";
import type { Preferences } from "./preferences";

export type AuthType = "inherit" | "none" | "basic" | "bearer" | "apikey";
export type ApiKeyLocation = "header" | "query";
export type BodyType = "none" | "text" | "json" | "form" | "multipart" | "binary";
export type CookieMode = "off" | "session";

// A folder's path: its names from the collection root joined by " / "; "" is the root.
export type FolderPath = string;

export interface KeyValueRow {
  id: string;
  key: string;
  value: string;
  enabled: boolean;
  secretRef?: string;
}

export interface UploadRow extends KeyValueRow {
  type: "text" | "file";
  path?: string;
  filename?: string;
}

export interface Auth {
  type: AuthType;
  username?: string;
  password?: string;
  token?: string;
  key?: string;
  value?: string;
  location?: ApiKeyLocation;
  credentialRef?: string;
}

// The fields of a JSON body left out of the send, as index paths together with the text they were
// chosen on.
export interface JsonBodySelection {
  // The body text the selection was made on.
  source: string;
  // Index paths, from the root down, of the entries left out.
  disabled: number[][];
}

export interface SavedRequest {
  id: string;
  name: string;
  method: string;
  url: string;
  headers: KeyValueRow[];
  query: KeyValueRow[];
  body: string;
  bodyType: BodyType;
  folder: FolderPath;
  timeout: number;
  auth?: Auth;
  cookieMode?: CookieMode;
  followRedirects?: boolean;
  multipart?: UploadRow[];
  filePath?: string;
  fileName?: string;
  jsonBodySelection?: JsonBodySelection;
  // Records owned by the dynamic values and the response bindings.
  dynamicValues?: DynamicValue[];
  responseBindings?: unknown[];
}

export interface Folder {
  path: FolderPath;
  variables: KeyValueRow[];
  auth?: Auth;
}

export interface Environment {
  id: string;
  name: string;
  variables: KeyValueRow[];
}

export interface Collection {
  id: string;
  name: string;
  requests: SavedRequest[];
  variables: KeyValueRow[];
  auth?: Auth;
  activeEnvironmentId?: string;
  environments?: Environment[];
  folders?: Folder[];
}

export interface Workspace {
  version: 1;
  activeId: string;
  collections: Collection[];
  variables?: KeyValueRow[];
  tabs?: string[];
  pinnedTabs?: string[];
  flows?: Flow[];
  preferences?: Preferences;
}

// The echo service whose "/get" answers with a description of the request it received.
export const firstRequestUrl = "https://httpbin.org/get";

const folderSeparator = " / ";

export function newId(): string {
  return crypto.randomUUID();
}

export function newRow(key = "", value = "", enabled = true): KeyValueRow {
  return { id: newId(), key, value, enabled };
}

export function newRequest(name: string = translate("Yeni istek")): SavedRequest {
  return {
    id: newId(),
    name,
    method: "GET",
    url: "",
    headers: [],
    query: [],
    body: "",
    bodyType: "none",
    folder: "",
    timeout: 30,
    auth: { type: "inherit" },
    cookieMode: "off",
    followRedirects: false,
  };
}

// The path's ancestors, outermost first, ending with the path itself; empty names are dropped.
export function folderChain(path: FolderPath): FolderPath[] {
  const names = path.split(folderSeparator).filter((name) => name !== "");
  return names.map((_, i) => names.slice(0, i + 1).join(folderSeparator));
}

function folderRecord(collection: Collection, path: FolderPath): Folder | undefined {
  return collection.folders?.find((folder) => folder.path === path);
}

// Global, collection, folders from the outermost, then the active environment. Each key keeps
// the position where it first appeared and the row of its last enabled occurrence. A Map keeps
// keys such as "__proto__" or "1" ordinary and in insertion order.
export function effectiveVariables(
  workspace: Pick<Workspace, "variables">,
  collection: Collection,
  request: Pick<SavedRequest, "folder">,
): KeyValueRow[] {
  const rows = new Map<string, KeyValueRow>();
  const apply = (list: readonly KeyValueRow[] | undefined) => {
    for (const row of list ?? []) if (row.enabled === true) rows.set(row.key, row);
  };
  apply(workspace.variables);
  apply(collection.variables);
  for (const path of folderChain(request.folder)) apply(folderRecord(collection, path)?.variables);
  const environmentId = collection.activeEnvironmentId;
  if (environmentId !== undefined) {
    apply(
      collection.environments?.find((environment) => environment.id === environmentId)?.variables,
    );
  }
  return [...rows.values()];
}

// The innermost level that does not inherit: collection, folders from the outermost, request.
export function effectiveAuth(
  collection: Collection,
  request: Pick<SavedRequest, "folder" | "auth">,
): Auth {
  let result: Auth = { type: "none" };
  const visit = (auth: Auth | undefined) => {
    if (auth && auth.type !== "inherit") result = auth;
  };
  visit(collection.auth);
  for (const path of folderChain(request.folder)) visit(folderRecord(collection, path)?.auth);
  visit(request.auth);
  return result;
}

// Names are translated once, here, and stored in the language of this moment.
export function firstRunWorkspace(): Workspace {
  const request = { ...newRequest(translate("İlk isteğim")), url: firstRequestUrl };
  return {
    version: 1,
    collections: [
      { id: newId(), name: translate("Çalışma alanım"), requests: [request], variables: [] },
    ],
    activeId: request.id,
  };
}
