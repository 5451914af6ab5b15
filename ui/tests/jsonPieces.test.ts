import { describe, expect, it } from "vitest";
import { writeJsonInPieces } from "../src/core/jsonPieces";

describe("writing JSON in pieces", () => {
  it.each<[string, unknown]>([
    [
      "a workspace-like document",
      {
        version: 1,
        collections: [{ id: "c", requests: [{ id: "r", headers: [{ k: "a", v: "b" }] }] }],
        tabs: ["r"],
      },
    ],
    [
      "members that JSON leaves out, and array holes written as null",
      {
        a: undefined,
        b: () => 1,
        c: [undefined, () => 2, 3],
        d: { e: undefined },
      },
    ],
    ["scalars at the top", "text"],
    ["null", null],
    ["empty containers", { a: {}, b: [], c: [[], {}] }],
    ["keys in insertion order, numbers as written", { z: 1, a: 2.5, m: -0, k: 1e21 }],
    ["deep nesting below the split depth", { a: { b: { c: { d: { e: { f: [1, [2, [3]]] } } } } } }],
  ])("%s equals one JSON.stringify", async (_, value) => {
    await expect(writeJsonInPieces(value)).resolves.toBe(JSON.stringify(value));
  });

  it("writes a well-formed document: lone surrogates and numbers that are not finite repaired", async () => {
    const text = await writeJsonInPieces({
      "k\uD800": ["\uDC00x"],
      n: NaN,
      deep: { a: { b: { c: { d: Infinity } } } },
    });
    expect(text).toBe('{"k\uFFFD":["\uFFFDx"],"n":0,"deep":{"a":{"b":{"c":{"d":0}}}}}');
  });

  it("pauses once a piece has used its budget, and only then", async () => {
    let clock = 0;
    let pauses = 0;
    const document = { list: Array.from({ length: 10 }, (_, i) => ({ i })) };
    const text = await writeJsonInPieces(document, {
      budgetMs: 8,
      now: () => (clock += 3),
      pause: async () => {
        pauses += 1;
      },
    });
    expect(text).toBe(JSON.stringify(document));
    expect(pauses).toBeGreaterThan(2);
    pauses = 0;
    await writeJsonInPieces(document, { now: () => 0, pause: async () => void (pauses += 1) });
    expect(pauses).toBe(0);
  });
});
