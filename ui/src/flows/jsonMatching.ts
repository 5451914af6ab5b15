// Reading and comparing parsed JSON for tests: a JSON Pointer that refuses to guess between repeated
// member names, and deep equality with numbers compared by their exact decimal value.
import { translate } from "../core/i18n";
import type { JsonNode } from "../request/jsonTree";
import { canonicalDecimal } from "./decimals";

const arrayIndex = /^(?:0|[1-9][0-9]*)$/;

function member(node: JsonNode, key: string): JsonNode | undefined {
  let found: JsonNode | undefined;
  for (const entry of node.entries) {
    if (entry.key !== key) continue;
    if (found !== undefined) throw new Error(translate("JSON alanı yineleniyor; sonuç belirsiz."));
    found = entry.node;
  }
  return found;
}

function child(node: JsonNode, token: string): JsonNode | undefined {
  if (node.kind === "object") return member(node, token);
  if (node.kind === "array" && arrayIndex.test(token)) return node.entries[Number(token)]?.node;
  return undefined;
}

// The node the pointer names, or undefined; "" names the root. Escapes are undone in the order
// RFC 6901 gives: "~1" first, then "~0".
export function resolveJsonPointer(tree: JsonNode, pointer: string): JsonNode | undefined {
  if (pointer === "") return tree;
  let node: JsonNode | undefined = tree;
  for (const token of pointer.slice(1).split("/")) {
    if (node === undefined) return undefined;
    node = child(node, token.replaceAll("~1", "/").replaceAll("~0", "~"));
  }
  return node;
}

function hasRepeatedKey(node: JsonNode): boolean {
  const keys = new Set(node.entries.map((entry) => entry.key));
  return keys.size !== node.entries.length;
}

function objectsEqual(a: JsonNode, b: JsonNode): boolean {
  if (a.entries.length !== b.entries.length) return false;
  if (hasRepeatedKey(a) || hasRepeatedKey(b)) {
    throw new Error(translate("Yinelenen JSON alanları karşılaştırılamaz."));
  }
  const members = new Map(b.entries.map((entry) => [entry.key, entry.node]));
  return a.entries.every((entry) => {
    const other = members.get(entry.key);
    return other !== undefined && jsonNodesEqual(entry.node, other);
  });
}

// Members in any order, elements in order, numbers by value (1.0 equals 1, 1e2 equals 100).
export function jsonNodesEqual(a: JsonNode, b: JsonNode): boolean {
  if (a.kind !== b.kind) return false;
  switch (a.kind) {
    case "number":
      return canonicalDecimal(a.text) === canonicalDecimal(b.text);
    case "array":
      return (
        a.entries.length === b.entries.length &&
        a.entries.every((entry, index) => jsonNodesEqual(entry.node, b.entries[index].node))
      );
    case "object":
      return objectsEqual(a, b);
    default:
      return a.text === b.text;
  }
}
