// The edits of the table view, on top of the tree edits: each takes the tree and the entry-id path
// of the node it acts on (from the root down; empty for the root) and returns the new tree, the
// given tree itself when nothing changes.
import {
  newJsonEntry,
  newJsonNode,
  type JsonEntry,
  type JsonKind,
  type JsonNode,
} from "../jsonTree";
import { updateAtPath } from "../jsonTreeEdits";

export const newFieldKey = "yeni_alan";

// The key of a member added to an object: "yeni_alan", else "yeni_alan_" followed by the first
// number from 2 on that no member of the object uses.
export function freeFieldKey(object: JsonNode): string {
  const used = new Set(object.entries.map((entry) => entry.key));
  if (!used.has(newFieldKey)) return newFieldKey;
  for (let n = 2; ; n += 1) {
    const key = `${newFieldKey}_${n}`;
    if (!used.has(key)) return key;
  }
}

// Appends an empty string to the container: a free key in objects, no key in arrays.
export function addChild(root: JsonNode, path: readonly string[]): JsonNode {
  return updateAtPath(root, path, (node) => {
    if (node.kind !== "object" && node.kind !== "array") return node;
    const key = node.kind === "object" ? freeFieldKey(node) : "";
    return { ...node, entries: [...node.entries, newJsonEntry(key, newJsonNode("string"))] };
  });
}

// Applies `change` to the entry at the end of the path, within its parent.
function updateEntry(
  root: JsonNode,
  path: readonly string[],
  change: (entry: JsonEntry) => JsonEntry | null,
): JsonNode {
  if (path.length === 0) return root;
  const id = path[path.length - 1];
  return updateAtPath(root, path.slice(0, -1), (parent) => {
    const index = parent.entries.findIndex((entry) => entry.id === id);
    if (index < 0) return parent;
    const entry = parent.entries[index];
    const changed = change(entry);
    if (changed === entry) return parent;
    const entries = parent.entries.slice();
    if (changed === null) entries.splice(index, 1);
    else entries[index] = changed;
    return { ...parent, entries };
  });
}

export function removeEntry(root: JsonNode, path: readonly string[]): JsonNode {
  return updateEntry(root, path, () => null);
}

export function setEntryKey(root: JsonNode, path: readonly string[], key: string): JsonNode {
  return updateEntry(root, path, (entry) => (entry.key === key ? entry : { ...entry, key }));
}

export function setEntryEnabled(
  root: JsonNode,
  path: readonly string[],
  enabled: boolean,
): JsonNode {
  return updateEntry(root, path, (entry) =>
    (entry.enabled !== false) === enabled ? entry : { ...entry, enabled },
  );
}

// The value of a scalar as typed: the characters of a string, the text of a number, "true" or
// "false" of a boolean.
export function setScalarText(root: JsonNode, path: readonly string[], text: string): JsonNode {
  return updateAtPath(root, path, (node) => (node.text === text ? node : { ...node, text }));
}

// A type change puts a new node of that type in place of the old one, children and value gone.
export function changeKind(root: JsonNode, path: readonly string[], kind: JsonKind): JsonNode {
  return updateAtPath(root, path, (node) => (node.kind === kind ? node : newJsonNode(kind)));
}

// The user must agree first when a type change would drop child fields.
export function kindChangeNeedsConfirm(node: JsonNode, kind: JsonKind): boolean {
  return node.kind !== kind && node.entries.length > 0;
}
