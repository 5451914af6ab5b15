// Where response bindings read from: the JSON tree of a complete 2xx response, and one field of it
// named by a JSON Pointer (RFC 6901). Failures are message keys, translated where they are shown,
// never exceptions.
import type { ResponseOutput } from "../core/commands";
import type { JsonNode } from "./jsonTree";
import { responseJsonTree } from "./responseTree";

export type Reading<T> = { ok: true; value: T } | { ok: false; message: string };

const failed = (message: string): Reading<never> => ({ ok: false, message });

export function bindingSource(response: ResponseOutput): Reading<JsonNode> {
  const status = response.status;
  if (typeof status !== "number" || status < 200 || status > 299) {
    return failed("Değişken atamak için başarılı (2xx) bir yanıt gerekir.");
  }
  if (response.truncated === true) return failed("Kesilmiş yanıttan değişken atanmaz.");
  try {
    return { ok: true, value: responseJsonTree(response) };
  } catch {
    return failed("Değişken atama yalnızca geçerli JSON yanıtlarında kullanılabilir.");
  }
}

// Every "~" must start "~0" or "~1".
const badEscape = /~(?![01])/;
const arrayIndex = /^(?:0|[1-9][0-9]*)$/;

// The reference tokens of a pointer, unescaped; null when the pointer is malformed.
function pointerSegments(pointer: string): string[] | null {
  if (pointer === "") return [];
  if (!pointer.startsWith("/") || badEscape.test(pointer)) return null;
  return pointer
    .slice(1)
    .split("/")
    .map((segment) => segment.replaceAll("~1", "/").replaceAll("~0", "~"));
}

// The one node a segment names: in an object the member with that key when exactly one has it,
// in an array the item at a canonical index.
function child(node: JsonNode, segment: string): JsonNode | undefined {
  if (node.kind === "array") {
    return arrayIndex.test(segment) ? node.entries[Number(segment)]?.node : undefined;
  }
  if (node.kind !== "object") return undefined;
  let found: JsonNode | undefined;
  for (const entry of node.entries) {
    if (entry.key !== segment) continue;
    if (found) return undefined;
    found = entry.node;
  }
  return found;
}

// The text of the field the pointer names: a string's characters, a number or boolean as written.
export function readPointer(root: JsonNode, pointer: string): Reading<string> {
  const segments = pointerSegments(pointer);
  if (segments === null) return failed("Geçersiz JSON alan yolu.");
  let node: JsonNode | undefined = root;
  for (const segment of segments) {
    node = child(node, segment);
    if (node === undefined)
      return failed("Seçilen JSON alanı yanıtta bulunamadı veya yineleniyor.");
  }
  if (node.kind !== "string" && node.kind !== "number" && node.kind !== "boolean") {
    return failed("Alan metin, sayı veya boolean olmalı; null, nesne ve dizi atanmaz.");
  }
  if (node.text === "") return failed("Alan boş; mevcut değişken korunuyor.");
  return { ok: true, value: node.text };
}
