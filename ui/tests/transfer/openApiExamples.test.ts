import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { WarningList } from "../../src/transfer/importCollection";
import { schemaExample } from "../../src/transfer/openApiExamples";
import { createReferenceResolver } from "../../src/transfer/openApiReferences";

beforeEach(() => setInterfaceLanguage("tr"));

const cycleWarning = "Döngüsel $ref atlandı.";
const externalWarning = "Harici $ref referansları yüklenmedi.";

const overBudget = Symbol("over budget");

// The example of `schema` read against a document whose schemas are `schemas`, and the warnings.
function example(schema: unknown, schemas: Record<string, unknown> = {}) {
  const warnings = new WarningList();
  const document = { components: { schemas } };
  const built = schemaExample(schema, createReferenceResolver(document, warnings));
  return { value: built.built ? built.value : overBudget, warnings: warnings.list() };
}

const ref = (name: string) => ({ $ref: `#/components/schemas/${name}` });

describe("example values of schemas", () => {
  it.each<[string, unknown, unknown]>([
    ["a string", { type: "string" }, ""],
    ["an integer", { type: "integer" }, 0],
    ["a number", { type: "number" }, 0],
    ["a boolean", { type: "boolean" }, false],
    ["no type", {}, ""],
    ["a composition", { allOf: [{ type: "integer" }] }, ""],
    ["a list of types", { type: ["integer", "null"] }, ""],
    ["a schema that is no mapping", true, ""],
    ["the example first", { type: "integer", example: 7, default: 3, enum: [1] }, 7],
    ["then the default", { type: "integer", default: 3, enum: [1] }, 3],
    ["then the first enum value", { type: "integer", enum: [1, 2] }, 1],
    ["an empty enum falls to the type", { type: "integer", enum: [] }, 0],
    ["a null example", { type: "string", example: null }, null],
    ["a given object example as it is", { example: { a: [1, { b: 2 }] } }, { a: [1, { b: 2 }] }],
    ["a list of its item", { type: "array", items: { type: "boolean" } }, [false]],
    ["a list without items", { type: "array" }, [""]],
    [
      "an object in property order",
      {
        type: "object",
        properties: {
          name: { type: "string" },
          count: { type: "integer" },
          ok: { type: "boolean" },
        },
      },
      { name: "", count: 0, ok: false },
    ],
    ["properties without a type", { properties: { a: { type: "number" } } }, { a: 0 }],
    ["an object without properties", { type: "object" }, {}],
  ])("%s", (_, schema, expected) => {
    expect(example(schema).value).toEqual(expected);
  });

  it("keeps a property named __proto__ as a member", () => {
    const { value } = example(JSON.parse('{"properties":{"__proto__":{"type":"integer"}}}'));
    expect(Object.keys(value as object)).toEqual(["__proto__"]);
    expect(JSON.stringify(value)).toBe('{"__proto__":0}');
  });

  it("follows references to the schemas", () => {
    const schemas = {
      Pet: { properties: { id: ref("Id"), tags: { type: "array", items: ref("Tag") } } },
      Id: { type: "integer", example: 9 },
      Tag: { type: "string" },
    };
    expect(example(ref("Pet"), schemas).value).toEqual({ id: 9, tags: [""] });
  });
});

describe("depth and cycles", () => {
  // Seven nested objects, none referring back: below depth 5 every value is null.
  const nested = (levels: number): unknown =>
    levels === 0 ? { type: "string" } : { properties: { inner: nested(levels - 1) } };

  it("stops at depth 5 with null", () => {
    expect(example(nested(7)).value).toEqual({
      inner: { inner: { inner: { inner: { inner: { inner: null } } } } },
    });
  });

  // The linked list built from depth `depth` down: its last node's members are below depth 5.
  const nodes = (depth: number): unknown =>
    depth === 5 ? { value: null, next: null } : { value: 0, next: nodes(depth + 1) };

  it.each<[string, unknown, Record<string, unknown>, unknown]>([
    [
      "a schema whose property refers back to it",
      ref("Node"),
      { Node: { properties: { value: { type: "integer" }, next: ref("Node") } } },
      nodes(0),
    ],
    [
      "a list whose items refer back",
      ref("Tree"),
      { Tree: { properties: { children: { type: "array", items: ref("Tree") } } } },
      { children: [{ children: [{ children: [null] }] }] },
    ],
    [
      "a property reaching the schema through a chain of references",
      ref("A"),
      { A: { properties: { a: ref("Alias") } }, Alias: ref("A") },
      { a: { a: { a: { a: { a: { a: null } } } } } },
    ],
  ])("%s is built again to depth 5, without a warning", (_, schema, schemas, expected) => {
    expect(example(schema, schemas)).toEqual({ value: expected, warnings: [] });
  });

  it("builds two schemas that refer to each other in turn to depth 5", () => {
    const schemas = {
      A: { properties: { b: ref("B") } },
      B: { properties: { a: ref("A"), n: { type: "boolean" } } },
    };
    expect(example(ref("A"), schemas)).toEqual({
      value: { b: { a: { b: { a: { b: { a: null, n: null } }, n: false } }, n: false } },
      warnings: [],
    });
  });

  it("builds a schema used twice side by side both times", () => {
    const schemas = {
      Pair: { properties: { left: ref("Id"), right: ref("Id") } },
      Id: { type: "integer" },
    };
    expect(example(ref("Pair"), schemas)).toEqual({ value: { left: 0, right: 0 }, warnings: [] });
  });

  it.each<[string, unknown, Record<string, unknown>, unknown]>([
    ["two references to each other", ref("A"), { A: ref("B"), B: ref("A") }, ""],
    ["a reference to itself", ref("A"), { A: ref("A") }, ""],
    [
      "a chain met on the way to a property",
      { properties: { loop: ref("L1"), ok: { type: "integer" } } },
      { L1: ref("L2"), L2: ref("L1") },
      { loop: "", ok: 0 },
    ],
  ])(
    "reads a reference chain that comes back to itself as an empty schema: %s",
    (_, schema, schemas, expected) => {
      expect(example(schema, schemas)).toEqual({ value: expected, warnings: [cycleWarning] });
    },
  );

  it("reads an external reference as an empty schema", () => {
    expect(example({ $ref: "other.yaml#/Pet" })).toEqual({
      value: "",
      warnings: [externalWarning],
    });
  });
});

describe("the budget of an example", () => {
  const limit = 1_000_000;

  // Schemas whose examples take `n` characters of compact JSON, each built in its own way.
  const shapes: [string, (characters: number) => unknown][] = [
    ["a given text", (n) => ({ example: "x".repeat(n - 2) })],
    [
      "a list built of a given text",
      (n) => ({ type: "array", items: { example: "y".repeat(n - 4) } }),
    ],
    [
      "an object built of a named member",
      (n) => ({ properties: { ab: { example: "z".repeat(n - 9) } } }),
    ],
    [
      "a given list of many small values",
      (n) => {
        const first = n % 2 === 0 ? 10 : 1;
        return { example: [first, ...Array((n - 2 - String(first).length) / 2).fill(0)] };
      },
    ],
  ];

  it.each(shapes)("keeps %s of exactly 1,000,000 characters", (_, shape) => {
    const { value } = example(shape(limit));
    expect(value).not.toBe(overBudget);
    expect(JSON.stringify(value)).toHaveLength(limit);
  });

  it.each(shapes)("refuses %s of one character more", (_, shape) => {
    expect(JSON.stringify(example(shape(limit - 1)).value)).toHaveLength(limit - 1);
    expect(example(shape(limit + 1)).value).toBe(overBudget);
  });

  // Five levels of `width` properties, each level a different schema: no cycle, but width^4
  // leaves.
  const fanOut = (width: number) =>
    Object.fromEntries(
      Array.from({ length: 5 }, (_, level) => [
        `L${level}`,
        level === 4
          ? { type: "integer" }
          : {
              properties: Object.fromEntries(
                Array.from({ length: width }, (_, i) => [`p${i}`, ref(`L${level + 1}`)]),
              ),
            },
      ]),
    );

  it("keeps a large example within the budget whole", () => {
    const value = example(ref("L0"), fanOut(16)).value as Record<string, unknown>;
    expect(Object.keys(value)).toHaveLength(16);
    expect(JSON.stringify(value).match(/:0/g)).toHaveLength(65_536);
  });

  it.each<[string, unknown, Record<string, unknown>]>([
    [
      "a schema of 40 properties each referring back to it",
      ref("Wide"),
      {
        Wide: {
          properties: Object.fromEntries(
            Array.from({ length: 40 }, (_, i) => [`p${i}`, ref("Wide")]),
          ),
        },
      },
    ],
    ["a fan-out of 30^4 leaves", ref("L0"), fanOut(30)],
    [
      "a given example within the budget used often enough to pass it",
      { type: "array", items: { properties: { a: ref("Big"), b: ref("Big") } } },
      { Big: { example: "y".repeat(600_000) } },
    ],
  ])("is exceeded by %s", (_, schema, schemas) => {
    expect(example(schema, schemas)).toEqual({ value: overBudget, warnings: [] });
  });
});
