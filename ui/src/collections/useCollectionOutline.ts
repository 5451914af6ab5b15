import type { Collection, Folder } from "../core/workspace";
import { useSameValue } from "../hooks/useSameValue";

// The same folder paths in the same order (a folder's variables or authentication aside).
export function sameFolderPaths(a: Folder[] | undefined, b: Folder[] | undefined): boolean {
  if (a === b) return true;
  const kept = a ?? [];
  const next = b ?? [];
  return kept.length === next.length && kept.every((folder, at) => folder.path === next[at].path);
}

// Each collection's id, name and requests are the same objects in both lists, and so are its
// folder paths.
export function sameOutline(a: readonly Collection[], b: readonly Collection[]): boolean {
  return (
    a.length === b.length &&
    a.every(
      (kept, at) =>
        kept.id === b[at].id &&
        kept.name === b[at].name &&
        kept.requests === b[at].requests &&
        sameFolderPaths(kept.folders, b[at].folders),
    )
  );
}

// The collections for the parts that show only their outline (the tree, the tab strip and normal
// form, the request editor's move choices): the list of the previous render while no
// collection's name, requests or folder paths changed, so a variable, environment or
// authentication edit draws none of them. Its entries may then hold older variables,
// environments, authentication and folder records: those parts must not read them.
export function useCollectionOutline(collections: readonly Collection[]): readonly Collection[] {
  return useSameValue(collections, sameOutline);
}
