// Edits of a JSON tree. Each returns a new tree and shares every untouched subtree with the given
// one; when nothing changes, the given tree itself comes back.
import type { JsonEntry, JsonNode } from "./jsonTree";

export type DropEdge = "before" | "after";

// Applies `change` to the node reached by following the entry ids from the root; an id that is
// not found leaves the tree unchanged.
export function updateAtPath(
  root: JsonNode,
  ids: readonly string[],
  change: (node: JsonNode) => JsonNode,
): JsonNode {
  if (ids.length === 0) return change(root);
  const index = root.entries.findIndex((entry) => entry.id === ids[0]);
  if (index < 0) return root;
  const entry = root.entries[index];
  const node = updateAtPath(entry.node, ids.slice(1), change);
  if (node === entry.node) return root;
  const entries = root.entries.slice();
  entries[index] = { ...entry, node };
  return { ...root, entries };
}

// Finds the container holding the entry with `id` and lets `reorder` give its new entries, or
// null for no change.
function reorderParentOf(
  root: JsonNode,
  id: string,
  reorder: (entries: JsonEntry[], index: number) => JsonEntry[] | null,
): JsonNode {
  const index = root.entries.findIndex((entry) => entry.id === id);
  if (index >= 0) {
    const entries = reorder(root.entries, index);
    return entries === null ? root : { ...root, entries };
  }
  for (let i = 0; i < root.entries.length; i += 1) {
    const entry = root.entries[i];
    const node = reorderParentOf(entry.node, id, reorder);
    if (node !== entry.node) {
      const entries = root.entries.slice();
      entries[i] = { ...entry, node };
      return { ...root, entries };
    }
  }
  return root;
}

// Exchanges the entry with its neighbour before (-1) or after (+1) it in the same container.
export function swapEntry(root: JsonNode, id: string, direction: -1 | 1): JsonNode {
  return reorderParentOf(root, id, (entries, index) => {
    const other = index + direction;
    if (other < 0 || other >= entries.length) return null;
    const swapped = entries.slice();
    [swapped[index], swapped[other]] = [swapped[other], swapped[index]];
    return swapped;
  });
}

// Puts the entry immediately before or after a sibling entry.
export function moveEntry(root: JsonNode, id: string, targetId: string, edge: DropEdge): JsonNode {
  if (id === targetId) return root;
  return reorderParentOf(root, id, (entries, index) => {
    const rest = entries.filter((_, i) => i !== index);
    const target = rest.findIndex((entry) => entry.id === targetId);
    if (target < 0) return null;
    const at = edge === "after" ? target + 1 : target;
    if (at === index) return null;
    rest.splice(at, 0, entries[index]);
    return rest;
  });
}
