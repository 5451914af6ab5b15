// Folder paths of a collection: names joined by " / ", every ancestor of a request's folder and
// every folder record included.
import { folderChain, type Collection, type FolderPath } from "../core/workspace";

const separator = " / ";

// A path lies under a folder when it is the folder's path or continues it after " / ": A / B lies
// under A, AB does not.
export function isUnderFolder(path: FolderPath, folder: FolderPath): boolean {
  return path === folder || path.startsWith(folder + separator);
}

// Every folder path of the collection, each ancestor included, without repeats, sorted by plain
// code-unit comparison, so that a parent always comes before its children.
export function folderPaths(collection: Pick<Collection, "folders" | "requests">): FolderPath[] {
  const paths = new Set<FolderPath>();
  const add = (path: FolderPath) => {
    for (const ancestor of folderChain(path)) paths.add(ancestor);
  };
  for (const folder of collection.folders ?? []) add(folder.path);
  for (const request of collection.requests) if (request.folder !== "") add(request.folder);
  return [...paths].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}
