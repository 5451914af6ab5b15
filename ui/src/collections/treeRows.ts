// What the tree shows of one collection: the rows under its heading for a search text and the
// collapsed keys, the search match, and the neighbour a keyboard reorder moves a request past.
import {
  folderChain,
  type Collection,
  type FolderPath,
  type SavedRequest,
} from "../core/workspace";
import { folderPaths } from "./folderPaths";
import { folderName, type MoveAnchor } from "./treeOperations";

export type TreeRow =
  | {
      kind: "folder";
      key: string;
      path: FolderPath;
      name: string;
      depth: number;
      count: number;
      collapsed: boolean;
    }
  | { kind: "request"; request: SavedRequest; depth: number };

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

// The searched text of a request, kept per record: records never change, and a search over ten
// thousand requests then lower-cases nothing again on each key.
const searchedTexts = new WeakMap<SavedRequest, string>();

function searchedText(request: SavedRequest): string {
  let text = searchedTexts.get(request);
  if (text === undefined) {
    text = `${request.name} ${request.url} ${request.folder}`.toLowerCase();
    searchedTexts.set(request, text);
  }
  return text;
}

// Name, URL and folder joined by blanks, lower-cased, contain the lower-cased search.
export function matchesSearch(request: SavedRequest, search: string): boolean {
  return search === "" || searchedText(request).includes(search.toLowerCase());
}

function matchingByFolder(collection: Collection, search: string): Map<FolderPath, SavedRequest[]> {
  const byFolder = new Map<FolderPath, SavedRequest[]>();
  for (const request of collection.requests) {
    if (!matchesSearch(request, search)) continue;
    const list = byFolder.get(request.folder);
    if (list) list.push(request);
    else byFolder.set(request.folder, [request]);
  }
  return byFolder;
}

// The rows of an expanded collection: its matching root requests, then every folder (folders
// always show, each with the number of its own matching requests) unless an ancestor is
// collapsed, each followed by its matching requests unless it is collapsed itself.
export function collectionRows(
  collection: Collection,
  search: string,
  collapsed: ReadonlySet<string>,
): TreeRow[] {
  const byFolder = matchingByFolder(collection, search);
  const rows: TreeRow[] = (byFolder.get("") ?? []).map((request) => ({
    kind: "request",
    request,
    depth: 0,
  }));
  for (const path of folderPaths(collection)) {
    const chain = folderChain(path);
    if (chain.slice(0, -1).some((ancestor) => collapsed.has(folderKey(collection.id, ancestor)))) {
      continue;
    }
    const key = folderKey(collection.id, path);
    const requests = byFolder.get(path) ?? [];
    const depth = chain.length;
    rows.push({
      kind: "folder",
      key,
      path,
      name: folderName(path),
      depth,
      count: requests.length,
      collapsed: collapsed.has(key),
    });
    if (collapsed.has(key)) continue;
    for (const request of requests) rows.push({ kind: "request", request, depth });
  }
  return rows;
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
