// The fields of a JSON body left out of the send. The choice is stored beside the body as index
// paths together with the text it was made on, so that it survives edits of that text: flags are
// carried by member name and position to the tree of the new text.
import type { JsonBodySelection, SavedRequest } from "../core/workspace";
import { type JsonEntry, type JsonNode, parseJsonTree, serializeJsonTree } from "./jsonTree";

type IndexPath = readonly number[];

function visitEntries(
  node: JsonNode,
  path: IndexPath,
  visit: (entry: JsonEntry, path: IndexPath) => JsonEntry,
): JsonNode {
  if (node.entries.length === 0) return node;
  const entries = node.entries.map((entry, index) => {
    const entryPath = [...path, index];
    const visited = visit(entry, entryPath);
    return { ...visited, node: visitEntries(visited.node, entryPath, visit) };
  });
  return { ...node, entries };
}

// Every disabled entry, an entry before its children, also inside disabled entries.
export function selectionFromTree(text: string, tree: JsonNode): JsonBodySelection {
  const disabled: number[][] = [];
  visitEntries(tree, [], (entry, path) => {
    if (entry.enabled === false) disabled.push([...path]);
    return entry;
  });
  return { source: text, disabled };
}

const isIndexPath = (path: unknown): path is number[] =>
  Array.isArray(path) &&
  path.length > 0 &&
  path.every((index) => Number.isSafeInteger(index) && index >= 0);

// Stored paths are data: those that are not non-empty lists of safe non-negative integers are
// ignored. Every entry gets an explicit flag.
export function applySelection(tree: JsonNode, disabled: unknown): JsonNode {
  const paths = new Set(
    (Array.isArray(disabled) ? disabled : []).filter(isIndexPath).map((path) => path.join(",")),
  );
  return visitEntries(tree, [], (entry, path) => ({
    ...entry,
    enabled: !paths.has(path.join(",")),
  }));
}

// Pairs every entry of the new tree with its counterpart in the old one: in objects the k-th
// old entry of the same key for the k-th new entry of that key, in arrays the same position.
function counterparts(old: JsonNode, next: JsonNode): (JsonEntry | undefined)[] {
  if (next.kind === "array") return next.entries.map((_, index) => old.entries[index]);
  const oldByKey = new Map<string, JsonEntry[]>();
  for (const entry of old.entries) {
    const list = oldByKey.get(entry.key) ?? [];
    list.push(entry);
    oldByKey.set(entry.key, list);
  }
  const seen = new Map<string, number>();
  return next.entries.map((entry) => {
    const k = seen.get(entry.key) ?? 0;
    seen.set(entry.key, k + 1);
    return oldByKey.get(entry.key)?.[k];
  });
}

export function carrySelection(old: JsonNode, next: JsonNode): JsonNode {
  if (old.kind !== next.kind || next.entries.length === 0) return next;
  const pairs = counterparts(old, next);
  const entries = next.entries.map((entry, index) => {
    const counterpart = pairs[index];
    if (counterpart === undefined) return entry;
    return {
      ...entry,
      enabled: counterpart.enabled !== false,
      node: carrySelection(counterpart.node, entry.node),
    };
  });
  return { ...next, entries };
}

const hasDisabledPaths = (selection: JsonBodySelection | undefined) =>
  Array.isArray(selection?.disabled) && selection.disabled.length > 0;

// The body's tree with the selection's flags; a selection made on another text is moved to this
// one by key and position, or applied by position when its text no longer parses.
export function treeWithSelection(body: string, selection?: JsonBodySelection): JsonNode {
  const tree = parseJsonTree(body);
  if (selection === undefined || !hasDisabledPaths(selection)) return tree;
  if (selection.source === body) return applySelection(tree, selection.disabled);
  let old: JsonNode;
  try {
    old = parseJsonTree(selection.source);
  } catch {
    return applySelection(tree, selection.disabled);
  }
  return carrySelection(applySelection(old, selection.disabled), tree);
}

// The body text to send. With fields left out, the body is written again in the two-space layout
// whatever the layout of the stored text; a stored JSON body that does not parse throws.
export function effectiveBody(
  request: Pick<SavedRequest, "body" | "bodyType" | "jsonBodySelection">,
): string {
  const selection = request.jsonBodySelection;
  if (request.bodyType !== "json" || !hasDisabledPaths(selection)) return request.body;
  return serializeJsonTree(treeWithSelection(request.body, selection), 0, true, true);
}
