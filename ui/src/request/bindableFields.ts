// The fields of a JSON response the binding dialog offers: every string, number and boolean in
// document order, each with its JSON Pointer, a path for people and its text.
import { translate } from "../core/i18n";
import type { JsonNode } from "./jsonTree";
import { cutAtCodePoint } from "../core/textCut";

export interface BindableField {
  pointer: string;
  label: string;
  value: string;
}

export const fieldDepthLimit = 40;
export const fieldCountLimit = 2_000;
const shownValueLength = 160;

const identifier = /^[A-Za-z_$][A-Za-z0-9_$]*$/;

const pointerToken = (key: string) => key.replaceAll("~", "~0").replaceAll("/", "~1");

function memberLabel(parent: string, key: string): string {
  if (!identifier.test(key)) return `${parent}[${JSON.stringify(key)}]`;
  return parent === "" ? key : `${parent}.${key}`;
}

const isBindable = (node: JsonNode) =>
  node.kind === "string" || node.kind === "number" || node.kind === "boolean";

// Depth first from the root (depth 0); nodes deeper than the depth limit are passed over, and the
// walk ends once the count limit is reached.
export function bindableFields(root: JsonNode): BindableField[] {
  const fields: BindableField[] = [];
  const visit = (node: JsonNode, pointer: string, label: string, depth: number) => {
    if (depth > fieldDepthLimit || fields.length >= fieldCountLimit) return;
    if (isBindable(node)) {
      fields.push({ pointer, label: label === "" ? "$" : label, value: node.text });
      return;
    }
    node.entries.forEach((entry, index) => {
      const inArray = node.kind === "array";
      const token = inArray ? String(index) : pointerToken(entry.key);
      const childLabel = inArray ? `${label}[${index}]` : memberLabel(label, entry.key);
      visit(entry.node, `${pointer}/${token}`, childLabel, depth + 1);
    });
  };
  visit(root, "", "", 0);
  return fields;
}

const tokenPointer = /(?:^|[/._])(?:access_token|token)$/i;

// The first field that looks like a token, else the first field; -1 without fields.
export function preselectedField(fields: readonly BindableField[]): number {
  const index = fields.findIndex((field) => tokenPointer.test(field.pointer));
  return index >= 0 ? index : fields.length > 0 ? 0 : -1;
}

// The value as the dialog shows it: cut at a code-point boundary, or "(boş)" when empty.
export function shownValue(value: string): string {
  if (value === "") return translate("(boş)");
  if (value.length <= shownValueLength) return value;
  return `${cutAtCodePoint(value, shownValueLength)}…`;
}
