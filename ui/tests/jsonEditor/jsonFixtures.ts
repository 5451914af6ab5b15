// Trees for the editor tests, and the entry-id path of a node named by keys (objects) and
// positions (arrays) from the root down.
import { type JsonNode, parseJsonTree, serializeJsonTree } from "../../src/request/jsonTree";

export function pathOf(tree: JsonNode, ...steps: (string | number)[]): string[] {
  const ids: string[] = [];
  let node = tree;
  for (const step of steps) {
    const entry =
      typeof step === "number"
        ? node.entries[step]
        : node.entries.find((candidate) => candidate.key === step);
    if (!entry) throw new Error(`no entry ${String(step)}`);
    ids.push(entry.id);
    node = entry.node;
  }
  return ids;
}

// The tree written on one line, so that expectations read like the JSON they stand for.
export const compact = (tree: JsonNode) =>
  serializeJsonTree(tree, 0, false).replace(/\n\s*/g, "").replace(/": /g, '":');

export const tree = (text: string) => parseJsonTree(text);
