// The folder edits of the collection settings: typed paths, folder records, renames. Each takes
// the latest collection and returns the next one; a folder that no longer exists by then (renamed
// or removed elsewhere) is not brought back.
import { translate } from "../core/i18n";
import type { Auth, Collection, Folder, FolderPath } from "../core/workspace";
import { folderPaths, isUnderFolder } from "./folderPaths";
import type { RowsUpdate } from "./variableRows";

const separator = " / ";

// "Users/Admin", " Users / Admin " and "Users//Admin" all give "Users / Admin": a "/" typed here
// makes a nested folder.
export function normalizeFolderPath(text: string): FolderPath {
  return text
    .split("/")
    .map((name) => name.trim())
    .filter((name) => name !== "")
    .join(separator);
}

export function folderRecord(collection: Collection, path: FolderPath): Folder | undefined {
  return collection.folders?.find((folder) => folder.path === path);
}

function folderExists(collection: Collection, path: FolderPath): boolean {
  return path !== "" && folderPaths(collection).includes(path);
}

// Appends an empty record; an existing folder or an empty path gives the collection unchanged.
export function addFolder(collection: Collection, path: FolderPath): Collection {
  if (path === "" || folderPaths(collection).includes(path)) return collection;
  return { ...collection, folders: [...(collection.folders ?? []), { path, variables: [] }] };
}

// Writes into the folder's record, creating {path, variables: []} first for a folder that exists
// only through its requests.
function changeFolder(
  collection: Collection,
  path: FolderPath,
  change: (folder: Folder) => Folder,
): Collection {
  if (!folderExists(collection, path)) return collection;
  const folders = collection.folders ?? [];
  if (!folders.some((folder) => folder.path === path)) {
    return { ...collection, folders: [...folders, change({ path, variables: [] })] };
  }
  return {
    ...collection,
    folders: folders.map((folder) => (folder.path === path ? change(folder) : folder)),
  };
}

export function updateFolderVariables(
  collection: Collection,
  path: FolderPath,
  update: RowsUpdate,
): Collection {
  return changeFolder(collection, path, (folder) => ({
    ...folder,
    variables: update(folder.variables),
  }));
}

export function setFolderAuth(collection: Collection, path: FolderPath, auth: Auth): Collection {
  return changeFolder(collection, path, (folder) => ({ ...folder, auth }));
}

// The path after the move: the old folder itself and everything under it go below the new path.
function movedPath(path: FolderPath, from: FolderPath, to: FolderPath): FolderPath {
  if (path === from) return to;
  return isUnderFolder(path, from) ? to + path.slice(from.length) : path;
}

// Moves the folder `from` and everything under it to `to`. Refused when another folder record
// holds the new path, or when a record moved along would land on the path of a record that stays:
// two records must never share one path. A folder that exists only through requests may be
// merged into.
export function renameFolderPath(
  collection: Collection,
  from: FolderPath,
  to: FolderPath,
): Collection {
  const folders = collection.folders ?? [];
  const staying = new Set(
    folders.filter((folder) => !isUnderFolder(folder.path, from)).map((folder) => folder.path),
  );
  const taken =
    folders.some((folder) => folder.path !== from && folder.path === to) ||
    folders.some(
      (folder) => isUnderFolder(folder.path, from) && staying.has(movedPath(folder.path, from, to)),
    );
  if (taken) throw new Error(translate("Bu klasör adı zaten var."));
  return {
    ...collection,
    folders: folders.map((folder) => {
      const path = movedPath(folder.path, from, to);
      return path === folder.path ? folder : { ...folder, path };
    }),
    requests: collection.requests.map((request) => {
      const folder = movedPath(request.folder, from, to);
      return folder === request.folder ? request : { ...request, folder };
    }),
  };
}
