// Reads an import text as YAML 1.2 with the core schema, which also covers JSON: one document at
// most, unique keys in every mapping, and a bounded alias expansion. Text that is plain JSON, and
// plain block YAML as tools write it, take faster paths with the same result, so a large file
// does not go through the YAML parser's document model.
import { parseAllDocuments } from "yaml";
import { translate } from "../core/i18n";
import { readPlainYaml } from "./plainYaml";
import { hasRepeatedKey } from "./repeatedKeys";

const maxAliasCount = 50;
const byteOrderMark = "\uFEFF";

function unreadable(): never {
  throw new Error(translate("Dosya geçerli JSON veya YAML değil."));
}

function parseJson(text: string): { ok: true; value: unknown } | { ok: false } {
  try {
    return { ok: true, value: JSON.parse(text) };
  } catch {
    return { ok: false };
  }
}

// Whether an alias sits inside its own anchor (`&a {self: *a}`), which makes the value contain
// itself: nothing could convert or store it. Each node is explored once; shared ones are fine.
function containsItself(root: unknown): boolean {
  const state = new Map<object, "open" | "done">();
  const stack: { node: object; children: unknown[] }[] = [];
  const enter = (value: unknown): boolean => {
    if (value === null || typeof value !== "object") return false;
    const seen = state.get(value);
    if (seen === "open") return true;
    if (seen === "done") return false;
    state.set(value, "open");
    stack.push({ node: value, children: Object.values(value) });
    return false;
  };
  if (enter(root)) return true;
  while (stack.length > 0) {
    const top = stack[stack.length - 1];
    if (top.children.length === 0) {
      state.set(top.node, "done");
      stack.pop();
    } else if (enter(top.children.pop())) {
      return true;
    }
  }
  return false;
}

function readYaml(text: string): unknown {
  let value: unknown;
  try {
    const documents = parseAllDocuments(text, {
      version: "1.2",
      schema: "core",
      uniqueKeys: true,
    });
    if (documents.length > 1) unreadable();
    if (documents.length === 0) return null;
    const [document] = documents;
    if (document.errors.length > 0) unreadable();
    value = document.toJS({ maxAliasCount });
  } catch {
    unreadable();
  }
  if (containsItself(value)) unreadable();
  return value;
}

// The parsed document; null for an empty one. Refuses with the reading message.
export function readDocument(text: string): unknown {
  const body = text.startsWith(byteOrderMark) ? text.slice(1) : text;
  const json = parseJson(body);
  if (!json.ok) return readPlainYaml(body)?.value ?? readYaml(body);
  if (hasRepeatedKey(body)) unreadable();
  return json.value;
}
