// Follows the local references of an API description. Only references into the same document
// ("#/...") are read; anything else, and a reference met again in the same chain, is reported and
// read as an empty mapping. The value reached is the document's own object, never a copy, so a
// schema that many operations share costs nothing to read again.
import type { WarningList } from "./importCollection";
import { isRecord } from "./storedValues";

export interface Resolved {
  value: unknown;
}

export type ReferenceResolver = (value: unknown) => Resolved;

const missing = Symbol("missing");

function segmentName(segment: string): string {
  return segment.replaceAll("~1", "/").replaceAll("~0", "~");
}

function walk(document: unknown, reference: string): unknown {
  let value: unknown = document;
  for (const segment of reference.slice(2).split("/")) {
    const name = segmentName(segment);
    if (Array.isArray(value) || isRecord(value)) {
      if (!Object.hasOwn(value, name)) return missing;
      value = (value as Record<string, unknown>)[name];
    } else {
      return missing;
    }
  }
  return value;
}

function hasReference(value: unknown): value is { $ref: unknown } {
  return isRecord(value) && value.$ref !== undefined;
}

export function createReferenceResolver(
  document: Record<string, unknown>,
  warnings: WarningList,
): ReferenceResolver {
  const targets = new Map<string, unknown>();
  const target = (reference: string): unknown => {
    if (!targets.has(reference)) targets.set(reference, walk(document, reference));
    const value = targets.get(reference);
    return value === missing ? {} : value;
  };
  return (start) => {
    let value = start;
    // The references followed so far in this chain.
    const references: string[] = [];
    while (hasReference(value)) {
      const reference = value.$ref;
      if (typeof reference !== "string" || !reference.startsWith("#/")) {
        warnings.add("Harici $ref referansları yüklenmedi.");
        return { value: {} };
      }
      if (references.includes(reference)) {
        warnings.add("Döngüsel $ref atlandı.");
        return { value: {} };
      }
      references.push(reference);
      value = target(reference);
    }
    return { value };
  };
}
