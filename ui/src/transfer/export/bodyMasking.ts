// The body of an exported request: a JSON body is masked member by member and written again in the
// two-space layout (keeping the fields left out of the send), a form body pair by pair, and any
// other text as a whole.
import type { KeyValueRow, SavedRequest } from "../../core/workspace";
import { redactionMarker } from "../../request/assembly";
import { selectionFromTree, treeWithSelection } from "../../request/jsonSelection";
import type { JsonNode } from "../../request/jsonTree";
import { parseJsonTree, responseJsonLimits, serializeJsonTree } from "../../request/jsonTree";
import type { Masker } from "./secretFinder";
import { isSecretName } from "./secretNames";
import { maskFormBody } from "./urlMasking";

type BodyMembers = Pick<SavedRequest, "body" | "bodyType" | "headers" | "jsonBodySelection">;

const markerNode = (): JsonNode => ({ kind: "string", text: redactionMarker, entries: [] });

function maskTree(node: JsonNode, mask: Masker): JsonNode {
  if (node.kind === "string") return { ...node, text: mask(node.text) };
  if (node.entries.length === 0) return node;
  const entries = node.entries.map((entry) => {
    const keepsReference = entry.node.kind === "string" && entry.node.text.includes("{{");
    const hidden = node.kind === "object" && isSecretName(entry.key) && !keepsReference;
    return { ...entry, node: hidden ? markerNode() : maskTree(entry.node, mask) };
  });
  return { ...node, entries };
}

// The body with its left-out fields, by the limits of the JSON editor; undefined when there is no
// such selection or the body cannot be read with it.
function maskSelectedJson(request: BodyMembers, mask: Masker): BodyMembers | undefined {
  const selection = request.jsonBodySelection;
  if (request.bodyType !== "json" || !Array.isArray(selection?.disabled)) return undefined;
  if (selection.disabled.length === 0) return undefined;
  try {
    const tree = maskTree(treeWithSelection(request.body, selection), mask);
    const body = serializeJsonTree(tree);
    return { ...request, body, jsonBodySelection: selectionFromTree(body, tree) };
  } catch {
    return undefined;
  }
}

function maskJsonText(body: string, mask: Masker): string | undefined {
  try {
    return serializeJsonTree(maskTree(parseJsonTree(body, responseJsonLimits), mask));
  } catch {
    return undefined;
  }
}

const formContentType = (headers: readonly KeyValueRow[]) =>
  headers.some(
    (row) =>
      row.enabled &&
      row.key.toLowerCase() === "content-type" &&
      row.value.toLowerCase().includes("application/x-www-form-urlencoded"),
  );

// The request's body members as written to the file; `jsonBodySelection` is dropped unless it
// still describes left-out fields of the new text.
export function maskBody<T extends BodyMembers>(request: T, mask: Masker): T {
  const selected = maskSelectedJson(request, mask);
  if (selected !== undefined) return { ...request, ...selected };
  const copy = { ...request };
  delete copy.jsonBodySelection;
  const json = maskJsonText(request.body, mask);
  if (json !== undefined) copy.body = json;
  else if (/^\s*[{[]/.test(request.body)) copy.body = redactionMarker;
  else if (request.bodyType === "form" || formContentType(request.headers)) {
    copy.body = maskFormBody(request.body, mask);
  } else copy.body = mask(request.body);
  return copy;
}
