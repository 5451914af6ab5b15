// Single fields of a parsed JSON body named by JSON Pointers (RFC 6901): reading the field a
// pointer names, and listing the pointers of every single field for completion.
import { translate } from "../core/i18n";
import type { JsonNode } from "./jsonTree";

const notFound = "Gövde alanı bulunamadı.";

// A token with "~" not followed by "0" or "1" is no valid pointer token.
const badEscape = /~(?![01])/;
// RFC 6901: array indexes are "0" or digits without a leading zero.
const arrayIndex = /^(?:0|[1-9][0-9]*)$/;

function decodeToken(token: string): string {
  if (badEscape.test(token)) throw new Error(translate("Geçersiz JSON alan yolu."));
  // RFC 6901 4: first "~1" to "/", then "~0" to "~", so "~01" reads as "~1".
  return token.replaceAll("~1", "/").replaceAll("~0", "~");
}

function child(node: JsonNode, token: string): JsonNode {
  if (node.kind === "object") {
    const matches = node.entries.filter((entry) => entry.key === token);
    if (matches.length !== 1) {
      throw new Error(
        translate("Gövde alanı bulunamadı veya yinelenen anahtar nedeniyle belirsiz."),
      );
    }
    return matches[0].node;
  }
  if (node.kind === "array" && arrayIndex.test(token) && Number(token) < node.entries.length) {
    return node.entries[Number(token)].node;
  }
  throw new Error(translate(notFound));
}

// The text of the single value `pointer` names: a string's characters, or the token of a number,
// boolean or null.
export function readBodyField(tree: JsonNode, pointer: string): string {
  if (!pointer.startsWith("/")) {
    throw new Error(translate("Gövde alanını /user_id gibi bir JSON yolu ile seçin."));
  }
  let node = tree;
  for (const token of pointer.slice(1).split("/")) node = child(node, decodeToken(token));
  if (node.kind === "object" || node.kind === "array") {
    throw new Error(translate("Nesne veya dizi yerine tek bir gövde alanı seçin."));
  }
  return node.text;
}

export interface BodyField {
  pointer: string;
  // The member name of the field's own entry; empty for array elements.
  key: string;
}

const encodeToken = (key: string) => key.replaceAll("~", "~0").replaceAll("/", "~1");

// Every scalar or null member at any depth, in document order; a body that is itself a single
// value has no members.
export function bodyFields(tree: JsonNode): BodyField[] {
  const fields: BodyField[] = [];
  const visit = (node: JsonNode, pointer: string) => {
    node.entries.forEach((entry, index) => {
      const key = node.kind === "object" ? entry.key : "";
      const path = `${pointer}/${node.kind === "object" ? encodeToken(entry.key) : index}`;
      if (entry.node.kind === "object" || entry.node.kind === "array") visit(entry.node, path);
      else fields.push({ pointer: path, key });
    });
  };
  visit(tree, "");
  return fields;
}
