// How deeply the lists and mappings of a parsed import document nest. The conversions and the
// engine's own JSON writer walk a value recursively, so a document nested thousands of levels deep
// would end in a stack overflow instead of a message; no description or collection written by a
// tool comes near the bound.

// Lists and mappings inside one another, the document itself counting as the first level.
export const maxDocumentDepth = 256;

// Whether `document` nests deeper than `maxDocumentDepth`. Walked with a stack of its own, and
// ends as soon as the bound is passed.
export function nestsTooDeeply(document: unknown): boolean {
  const values: unknown[] = [document];
  const depths: number[] = [1];
  while (values.length > 0) {
    const value = values.pop();
    const depth = depths.pop()!;
    if (value === null || typeof value !== "object") continue;
    if (depth > maxDocumentDepth) return true;
    for (const member of Object.values(value)) {
      if (member !== null && typeof member === "object") {
        values.push(member);
        depths.push(depth + 1);
      }
    }
  }
  return false;
}
