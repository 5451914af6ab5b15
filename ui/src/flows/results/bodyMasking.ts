// Hiding secrets in a request or response body. JSON is masked as a tree: sensitive members and
// the members that secret pointers name become the mask, and every string is masked before the
// tree is written, because writing escapes quotes and backslashes and a secret holding one would
// no longer be found in the written text. Other bodies are masked as text. The masked body is
// then cut to the inspection limit.
import { translate } from "../../core/i18n";
import { cutAtCodePoint } from "../../core/textCut";
import { parseJsonTree, serializeJsonTree, type JsonNode } from "../../request/jsonTree";
import {
  formStartsWith,
  inspectionMask,
  isSensitiveName,
  maskPlain,
  type Replacements,
} from "./secretMasking";

export const inspectionBodyLimit = 262_144;

export const unsafeJsonBody =
  "[JSON gövdesi güvenli maskelenemedi. Görmek için hassas değerleri gösterin.]";

const maskNode = (): JsonNode => ({ kind: "string", text: inspectionMask, entries: [] });

// Sensitive members at any depth; their contents are not descended into.
function maskSensitiveMembers(node: JsonNode): void {
  for (const entry of node.entries) {
    if (node.kind === "object" && isSensitiveName(entry.key)) entry.node = maskNode();
    else maskSensitiveMembers(entry.node);
  }
}

const unescapeToken = (token: string) => token.replaceAll("~1", "/").replaceAll("~0", "~");

function child(node: JsonNode, token: string): JsonNode | undefined {
  if (node.kind === "array") return node.entries[Number(token)]?.node;
  if (node.kind === "object") return node.entries.find((entry) => entry.key === token)?.node;
  return undefined;
}

// Masks what one pointer names; returns the new root (the whole document for the empty pointer).
function maskPointer(root: JsonNode, pointer: string): JsonNode {
  if (pointer === "") return maskNode();
  const tokens = pointer.split("/").slice(1).map(unescapeToken);
  const last = tokens.pop();
  if (last === undefined) return root;
  let node: JsonNode | undefined = root;
  for (const token of tokens) node = node && child(node, token);
  if (node === undefined) return root;
  const container = node;
  container.entries.forEach((entry, index) => {
    const name = container.kind === "array" ? String(index) : entry.key;
    if (name === last) entry.node = maskNode();
  });
  return root;
}

function maskStrings(node: JsonNode, replacements: Replacements): void {
  if (node.kind === "string") node.text = maskPlain(node.text, replacements);
  for (const entry of node.entries) {
    entry.key = maskPlain(entry.key, replacements);
    maskStrings(entry.node, replacements);
  }
}

function maskJson(body: string, replacements: Replacements, pointers: readonly string[]) {
  let root = parseJsonTree(body);
  maskSensitiveMembers(root);
  for (const pointer of pointers) root = maskPointer(root, pointer);
  maskStrings(root, replacements);
  return maskPlain(serializeJsonTree(root), replacements);
}

const formSecrets = /(password=|secret=|token=|api_key=)[^&\s]*/gi;

function maskText(body: string, replacements: Replacements, pointers: readonly string[]) {
  try {
    return maskJson(body, replacements, pointers);
  } catch {
    if (/^\s*[[{]/.test(body) || pointers.length > 0) return translate(unsafeJsonBody);
    return maskPlain(body.replace(formSecrets, `$1${inspectionMask}`), replacements);
  }
}

// The start of a secret at the very end of a body that was cut inside it: the rest of the
// secret is gone, so whole-value matching cannot find what is left. The earliest such start is
// masked with everything after it.
function maskCutSecret(text: string, { forms }: Replacements): string {
  const longest = forms[0]?.text.length ?? 0;
  for (let at = Math.max(0, text.length - longest + 1); at < text.length; at += 1) {
    const tail = text.slice(at);
    if (forms.some((form) => formStartsWith(form, tail))) return text.slice(0, at) + inspectionMask;
  }
  return text;
}

export function maskBody(
  body: string,
  replacements: Replacements,
  pointers: readonly string[] = [],
  cut = false,
): string {
  const masked = maskText(body, replacements, pointers);
  return cutAtCodePoint(cut ? maskCutSecret(masked, replacements) : masked, inspectionBodyLimit);
}
