// The changes the collection tree makes to the workspace: folders and names, deleting with an
// undo record, duplicating, and moving a request. Each returns a new document or collection and
// never changes its argument; a refused change throws an error whose message is translated.
import { translate } from "../core/i18n";
import {
  newId,
  type Collection,
  type FolderPath,
  type SavedRequest,
  type Workspace,
} from "../core/workspace";
import { folderPaths, isUnderFolder } from "./folderPaths";

export type TreeTarget =
  | { kind: "collection"; collectionId: string }
  | { kind: "folder"; collectionId: string; path: FolderPath }
  | { kind: "request"; collectionId: string; requestId: string };

// The undo record of one delete. Records of the workspace are never changed in place, so the
// collection as it was before the delete is kept as it is: it shares everything with the
// documents before and after the delete, and costs only what the delete removed.
export interface DeleteSnapshot {
  collection: Collection;
  target: TreeTarget;
  index: number;
}

export interface MoveAnchor {
  anchorId: string;
  edge: "before" | "after";
}

const separator = " / ";

function failure(text: string): Error {
  return new Error(translate(text));
}

// The last name of a folder path: "B" of "A / B".
export function folderName(path: FolderPath): string {
  const cut = path.lastIndexOf(separator);
  return cut < 0 ? path : path.slice(cut + separator.length);
}

function parentPath(path: FolderPath): FolderPath {
  const cut = path.lastIndexOf(separator);
  return cut < 0 ? "" : path.slice(0, cut);
}

function joinPath(parent: FolderPath, name: string): FolderPath {
  return parent === "" ? name : parent + separator + name;
}

export function requestsUnder(collection: Collection, target: TreeTarget): SavedRequest[] {
  switch (target.kind) {
    case "collection":
      return collection.requests;
    case "folder":
      return collection.requests.filter((request) => isUnderFolder(request.folder, target.path));
    case "request":
      return collection.requests.filter((request) => request.id === target.requestId);
  }
}

export function targetTitle(collection: Collection, target: TreeTarget): string {
  switch (target.kind) {
    case "collection":
      return collection.name;
    case "folder":
      return folderName(target.path);
    case "request":
      return (
        collection.requests.find((request) => request.id === target.requestId)?.name ??
        translate("İstek")
      );
  }
}

// A folder name: trimmed, not empty, without "/" (subfolders are made through the menu).
export function checkTreeName(text: string): string {
  const name = text.trim();
  if (name === "") throw failure("Ad boş olamaz.");
  if (name.includes("/")) {
    throw failure("Ad içinde / kullanmayın; alt klasörü menüden oluşturabilirsiniz.");
  }
  return name;
}

function requireNewFolder(collection: Collection, path: FolderPath): void {
  if (folderPaths(collection).includes(path)) throw failure("Bu klasör zaten var.");
}

export function addFolder(collection: Collection, parent: FolderPath, name: string): Collection {
  const path = joinPath(parent, checkTreeName(name));
  requireNewFolder(collection, path);
  return { ...collection, folders: [...(collection.folders ?? []), { path, variables: [] }] };
}

// A folder and everything under it take the new last name; "A" renamed to "Z" turns "A / B"
// into "Z / B" and leaves "AB" alone.
function renameFolder(collection: Collection, path: FolderPath, text: string): Collection {
  const renamed = joinPath(parentPath(path), checkTreeName(text));
  if (renamed === path) return collection;
  requireNewFolder(collection, renamed);
  const moved = (folder: FolderPath) =>
    isUnderFolder(folder, path) ? renamed + folder.slice(path.length) : folder;
  const result: Collection = {
    ...collection,
    requests: collection.requests.map((request) =>
      isUnderFolder(request.folder, path) ? { ...request, folder: moved(request.folder) } : request,
    ),
  };
  if (collection.folders) {
    result.folders = collection.folders.map((folder) => ({ ...folder, path: moved(folder.path) }));
  }
  return result;
}

// Collections and requests may carry "/" in their names; only blank names are refused.
export function renameTarget(collection: Collection, target: TreeTarget, text: string): Collection {
  if (target.kind === "folder") return renameFolder(collection, target.path, text);
  const name = text.trim();
  if (name === "") throw failure("Ad boş olamaz.");
  if (target.kind === "collection") return { ...collection, name };
  return {
    ...collection,
    requests: collection.requests.map((request) =>
      request.id === target.requestId ? { ...request, name } : request,
    ),
  };
}

// The collection without a request, or without a folder and everything under it.
function withoutTarget(
  collection: Collection,
  target: Exclude<TreeTarget, { kind: "collection" }>,
) {
  if (target.kind === "request") {
    return {
      ...collection,
      requests: collection.requests.filter((request) => request.id !== target.requestId),
    };
  }
  const { path } = target;
  const kept: Collection = {
    ...collection,
    requests: collection.requests.filter((request) => !isUnderFolder(request.folder, path)),
  };
  if (collection.folders) {
    kept.folders = collection.folders.filter((folder) => !isUnderFolder(folder.path, path));
  }
  return kept;
}

const holds = (collection: Collection, requestId: string) =>
  collection.requests.some((request) => request.id === requestId);

// The active request after a delete: the same one while it exists, else the first request of the
// collection the delete happened in, else of the first collection that has one.
function activeAfterDelete(collections: Collection[], activeId: string, collectionId: string) {
  if (collections.some((collection) => holds(collection, activeId))) return activeId;
  const own = collections.find((collection) => collection.id === collectionId);
  const first = own?.requests[0] ?? collections.find((c) => c.requests.length > 0)?.requests[0];
  return first?.id ?? "";
}

// A workspace always keeps one collection: deleting the last leaves an empty one.
export function deleteTarget(workspace: Workspace, target: TreeTarget): Workspace {
  const remaining = workspace.collections.flatMap((collection) => {
    if (collection.id !== target.collectionId) return [collection];
    if (target.kind === "collection") return [];
    return [withoutTarget(collection, target)];
  });
  const collections: Collection[] =
    remaining.length > 0
      ? remaining
      : [{ id: newId(), name: translate("Çalışma alanım"), requests: [], variables: [] }];
  return {
    ...workspace,
    collections,
    activeId: activeAfterDelete(collections, workspace.activeId, target.collectionId),
  };
}

export function takeDeleteSnapshot(workspace: Workspace, target: TreeTarget): DeleteSnapshot {
  const index = workspace.collections.findIndex(
    (collection) => collection.id === target.collectionId,
  );
  if (index < 0) throw failure("Silinecek öğe bulunamadı.");
  return { collection: workspace.collections[index], target, index };
}

// The saved requests of the target that exist nowhere now, each put back before the first
// request that followed it when it was deleted and is still there (at the end when none is).
function restoredRequests(workspace: Workspace, current: Collection, snapshot: DeleteSnapshot) {
  const saved = snapshot.collection.requests;
  const present = new Set(workspace.collections.flatMap((c) => c.requests.map((r) => r.id)));
  const savedIndex = new Map(saved.map((request, index) => [request.id, index]));
  const list = [...current.requests];
  const listed = new Set(list.map((request) => request.id));
  for (const request of requestsUnder(snapshot.collection, snapshot.target)) {
    if (present.has(request.id)) continue;
    const follower = saved.slice(savedIndex.get(request.id)! + 1).find((r) => listed.has(r.id));
    const at = follower ? list.findIndex((r) => r.id === follower.id) : -1;
    if (at < 0) list.push(request);
    else list.splice(at, 0, request);
    present.add(request.id);
    listed.add(request.id);
  }
  return list;
}

function restoredFolders(current: Collection, snapshot: DeleteSnapshot) {
  const { collection: saved, target } = snapshot;
  if (target.kind === "request" || !saved.folders) return current.folders;
  const present = new Set((current.folders ?? []).map((folder) => folder.path));
  const missing = saved.folders.filter(
    (folder) =>
      !present.has(folder.path) &&
      (target.kind === "collection" || isUnderFolder(folder.path, target.path)),
  );
  return missing.length === 0 ? current.folders : [...(current.folders ?? []), ...missing];
}

// Puts back what the delete removed, by identity: requests and folders made after the delete stay,
// and so do later edits of the requests that survived it.
export function undoDelete(workspace: Workspace, snapshot: DeleteSnapshot): Workspace {
  const saved = snapshot.collection;
  const index = workspace.collections.findIndex((collection) => collection.id === saved.id);
  const collections = [...workspace.collections];
  let restored: Collection;
  if (index < 0) {
    restored = saved;
    collections.splice(Math.min(snapshot.index, collections.length), 0, saved);
  } else {
    const current = collections[index];
    restored = { ...current, requests: restoredRequests(workspace, current, snapshot) };
    const folders = restoredFolders(current, snapshot);
    if (folders) restored.folders = folders;
    collections[index] = restored;
  }
  return {
    ...workspace,
    collections,
    activeId: workspace.activeId || (restored.requests[0]?.id ?? ""),
  };
}

function renewed<T extends { id: string }>(rows: readonly T[]): T[] {
  return rows.map((row) => ({ ...row, id: newId() }));
}

function renewedBinding(binding: unknown): unknown {
  return binding !== null && typeof binding === "object" ? { ...binding, id: newId() } : binding;
}

// New identities for a request copied already: its own and those of its rows.
function renewRequest(copy: SavedRequest): SavedRequest {
  const result: SavedRequest = {
    ...copy,
    id: newId(),
    headers: renewed(copy.headers),
    query: renewed(copy.query),
  };
  if (copy.multipart) result.multipart = renewed(copy.multipart);
  if (copy.responseBindings) result.responseBindings = copy.responseBindings.map(renewedBinding);
  return result;
}

// Secret references are still those of the source until `copySecretRefs` has run.
export function duplicateRequest(request: SavedRequest): SavedRequest {
  return {
    ...renewRequest(structuredClone(request)),
    name: request.name + translate(" kopyası"),
  };
}

export function duplicateCollection(collection: Collection): Collection {
  const copy = structuredClone(collection);
  const environmentIds = new Map<string, string>();
  const result: Collection = {
    ...copy,
    id: newId(),
    name: collection.name + translate(" kopyası"),
    requests: copy.requests.map(renewRequest),
    variables: renewed(copy.variables),
  };
  if (copy.folders) {
    result.folders = copy.folders.map((folder) => ({
      ...folder,
      variables: renewed(folder.variables),
    }));
  }
  if (copy.environments) {
    result.environments = copy.environments.map((environment) => {
      const id = newId();
      environmentIds.set(environment.id, id);
      return { ...environment, id, variables: renewed(environment.variables) };
    });
  }
  const active = copy.activeEnvironmentId;
  if (active !== undefined && environmentIds.has(active)) {
    result.activeEnvironmentId = environmentIds.get(active);
  }
  return result;
}

const idsIn = (requests: readonly SavedRequest[], folder: FolderPath) =>
  requests.filter((request) => request.folder === folder).map((request) => request.id);

function sameOrder(
  before: readonly SavedRequest[],
  after: readonly SavedRequest[],
  folder: string,
) {
  const a = idsIn(before, folder);
  const b = idsIn(after, folder);
  return a.length === b.length && a.every((id, i) => id === b[i]);
}

// Where the request goes among the target collection's other requests: at the anchor (which must
// lie in the target folder), else after the folder's last request, else at the end; -1 when the
// anchor is not there.
function insertionIndex(others: readonly SavedRequest[], folder: string, anchor?: MoveAnchor) {
  if (anchor) {
    const at = others.findIndex((r) => r.id === anchor.anchorId && r.folder === folder);
    return at < 0 ? -1 : anchor.edge === "after" ? at + 1 : at;
  }
  for (let i = others.length - 1; i >= 0; i -= 1) if (others[i].folder === folder) return i + 1;
  return others.length;
}

// The same document comes back when nothing moves, so nothing is saved.
export function moveRequest(
  workspace: Workspace,
  requestId: string,
  collectionId: string,
  folder: FolderPath,
  anchor?: MoveAnchor,
): Workspace {
  const source = workspace.collections.find((collection) => holds(collection, requestId));
  const target = workspace.collections.find((collection) => collection.id === collectionId);
  if (!source || !target || anchor?.anchorId === requestId) return workspace;
  const request = source.requests.find((r) => r.id === requestId)!;
  const others = target.requests.filter((r) => r.id !== requestId);
  const at = insertionIndex(others, folder, anchor);
  if (at < 0) return workspace;
  const moved = request.folder === folder ? request : { ...request, folder };
  const requests = [...others.slice(0, at), moved, ...others.slice(at)];
  if (source === target && moved === request && sameOrder(target.requests, requests, folder)) {
    return workspace;
  }
  return {
    ...workspace,
    collections: workspace.collections.map((collection) => {
      if (collection === target) return { ...collection, requests };
      if (collection !== source) return collection;
      return { ...collection, requests: collection.requests.filter((r) => r.id !== requestId) };
    }),
  };
}
