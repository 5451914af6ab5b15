// What the tree shows: one row per collection heading, folder and request for a search text and
// the collapsed keys, the search match, and the neighbour a keyboard reorder moves a request past.
import {
  folderChain,
  type Collection,
  type FolderPath,
  type SavedRequest,
} from "../core/workspace";
import { folderPaths } from "./folderPaths";
import { folderName, type MoveAnchor } from "./treeOperations";

export type TreeRow =
  | { kind: "collection"; key: string; collection: Collection; collapsed: boolean }
  | {
      kind: "folder";
      key: string;
      collectionId: string;
      path: FolderPath;
      name: string;
      depth: number;
      count: number;
      collapsed: boolean;
    }
  | { kind: "request"; key: string; collectionId: string; request: SavedRequest; depth: number };

// A folder's key among the collapsed keys; a collection's key is its id.
export function folderKey(collectionId: string, path: FolderPath): string {
  return `${collectionId}:${path}`;
}

// Levels counted for the indentation of a row.
export const maxIndentLevels = 4;

export function folderIndent(depth: number): number {
  return 12 + 9 * (Math.min(depth, maxIndentLevels) - 1);
}

export function requestIndent(depth: number): number {
  return 18 + 9 * Math.min(depth, maxIndentLevels);
}

// Records never change, so what is derived from one is kept with it: the searched text of a
// request (a search over ten thousand requests then lower-cases nothing again on each key) and
// the folder paths of a collection.
const searchedTexts = new WeakMap<SavedRequest, string>();
const pathsOf = new WeakMap<Collection, FolderPath[]>();

function searchedText(request: SavedRequest): string {
  let text = searchedTexts.get(request);
  if (text === undefined) {
    text = `${request.name} ${request.url} ${request.folder}`.toLowerCase();
    searchedTexts.set(request, text);
  }
  return text;
}

function cachedFolderPaths(collection: Collection): FolderPath[] {
  let paths = pathsOf.get(collection);
  if (paths === undefined) {
    paths = folderPaths(collection);
    pathsOf.set(collection, paths);
  }
  return paths;
}

// Name, URL and folder joined by blanks, lower-cased, contain the lower-cased search.
export function matchesSearch(request: SavedRequest, search: string): boolean {
  return search === "" || searchedText(request).includes(search.toLowerCase());
}

function matchingByFolder(collection: Collection, search: string) {
  const byFolder = new Map<FolderPath, SavedRequest[]>();
  for (const request of collection.requests) {
    if (!matchesSearch(request, search)) continue;
    const list = byFolder.get(request.folder);
    if (list) list.push(request);
    else byFolder.set(request.folder, [request]);
  }
  return byFolder;
}

// The rows under an expanded collection's heading: its matching root requests, then every folder
// (folders always show, each with the number of its own matching requests) unless an ancestor is
// collapsed, each followed by its matching requests unless it is collapsed itself.
export function collectionRows(
  collection: Collection,
  search: string,
  collapsed: ReadonlySet<string>,
): TreeRow[] {
  const collectionId = collection.id;
  const byFolder = matchingByFolder(collection, search);
  const requestRow = (request: SavedRequest, depth: number): TreeRow => ({
    kind: "request",
    key: request.id,
    collectionId,
    request,
    depth,
  });
  const rows = (byFolder.get("") ?? []).map((request) => requestRow(request, 0));
  for (const path of cachedFolderPaths(collection)) {
    const chain = folderChain(path);
    if (chain.slice(0, -1).some((ancestor) => collapsed.has(folderKey(collectionId, ancestor)))) {
      continue;
    }
    const key = folderKey(collectionId, path);
    const requests = byFolder.get(path) ?? [];
    const depth = chain.length;
    const closed = collapsed.has(key);
    rows.push({
      kind: "folder",
      key,
      collectionId,
      path,
      name: folderName(path),
      depth,
      count: requests.length,
      collapsed: closed,
    });
    if (!closed) for (const request of requests) rows.push(requestRow(request, depth));
  }
  return rows;
}

interface CachedRows {
  search: string;
  collapsed: ReadonlySet<string>;
  rows: TreeRow[];
}

const rowsOf = new WeakMap<Collection, CachedRows>();

// Every row of the tree, heading by heading. A collection that did not change since the last
// call, for the same search and collapsed keys, keeps its rows.
export function treeRows(
  collections: readonly Collection[],
  search: string,
  collapsed: ReadonlySet<string>,
): TreeRow[] {
  const all: TreeRow[] = [];
  for (const collection of collections) {
    const closed = collapsed.has(collection.id);
    all.push({ kind: "collection", key: collection.id, collection, collapsed: closed });
    if (closed) continue;
    let cached = rowsOf.get(collection);
    if (!cached || cached.search !== search || cached.collapsed !== collapsed) {
      cached = { search, collapsed, rows: collectionRows(collection, search, collapsed) };
      rowsOf.set(collection, cached);
    }
    for (const row of cached.rows) all.push(row);
  }
  return all;
}

// The anchor that moves a request past its neighbour among the matching requests of its folder,
// or none at the first (up) or last (down) of them.
export function reorderAnchor(
  collection: Collection,
  requestId: string,
  search: string,
  direction: "up" | "down",
): MoveAnchor | null {
  const request = collection.requests.find((r) => r.id === requestId);
  if (!request) return null;
  const siblings = collection.requests.filter(
    (r) => r.folder === request.folder && matchesSearch(r, search),
  );
  const at = siblings.indexOf(request);
  const neighbour = siblings[direction === "up" ? at - 1 : at + 1];
  if (at < 0 || !neighbour) return null;
  return { anchorId: neighbour.id, edge: direction === "up" ? "before" : "after" };
}

// The collection holding a request, if any.
export function collectionOf(
  collections: readonly Collection[],
  requestId: string,
): Collection | undefined {
  if (requestId === "") return undefined;
  return collections.find((collection) => collection.requests.some((r) => r.id === requestId));
}
