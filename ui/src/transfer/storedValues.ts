// Conversions of loosely typed values read from an imported file into what the workspace stores:
// a document that holds a number where text belongs, or a number that is not finite, could never
// be saved again.
import { isRecord } from "../core/plainData";

// Absent and null become empty text, objects and lists their compact JSON.
export function asText(value: unknown): string {
  if (typeof value === "string") return value;
  if (value === undefined || value === null) return "";
  if (typeof value === "object") return JSON.stringify(value);
  return String(value);
}

// The value as a finite number, or the fallback when it gives none.
export function finiteOr(value: number, fallback: number): number {
  return Number.isFinite(value) ? value : fallback;
}

// JavaScript's own falsy test, without the values a parsed document cannot hold.
export function isPresent(value: unknown): boolean {
  return value !== undefined && value !== null && value !== false && value !== 0 && value !== "";
}

export { isRecord };

// A value the document leaves out: absent or null.
export function isAbsent(value: unknown): value is undefined | null {
  return value === undefined || value === null;
}

// The value when it is a list, else an empty list.
export function listOf(value: unknown): readonly unknown[] {
  return Array.isArray(value) ? value : [];
}

// The value when it is a mapping, else an empty one, so members of a malformed entry read as absent.
export function recordOf(value: unknown): Record<string, unknown> {
  return isRecord(value) ? value : {};
}
