import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { WarningList } from "../../src/transfer/importCollection";
import { schemaExample } from "../../src/transfer/openApiExamples";
import { createReferenceResolver } from "../../src/transfer/openApiReferences";

beforeEach(() => setInterfaceLanguage("tr"));

const cycleWarning = "Döngüsel $ref atlandı.";
const externalWarning = "Harici $ref referansları yüklenmedi.";

// The example of `schema` read against a document whose schemas are `schemas`, and the warnings.
function example(schema: unknown, schemas: Record<string, unknown> = {}) {
  const warnings = new WarningList();
  const document = { components: { schemas } };
  const value = schemaExample(schema, createReferenceResolver(document, warnings), warnings);
  return { value, warnings: warnings.list() };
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

describe("depth, cycles and budget", () => {
  // Seven nested objects, none referring back: below depth 5 every value is null.
  const nested = (levels: number): unknown =>
    levels === 0 ? { type: "string" } : { properties: { inner: nested(levels - 1) } };

  it("stops at depth 5 with null", () => {
    expect(example(nested(7)).value).toEqual({
      inner: { inner: { inner: { inner: { inner: { inner: null } } } } },
    });
  });

  it.each<[string, unknown, Record<string, unknown>, unknown]>([
    [
      "a schema whose property refers back to it",
      ref("Node"),
      { Node: { properties: { value: { type: "integer" }, next: ref("Node") } } },
      { value: 0, next: null },
    ],
    [
      "two schemas that refer to each other",
      ref("A"),
      {
        A: { properties: { b: ref("B") } },
        B: { properties: { a: ref("A"), n: { type: "boolean" } } },
      },
      { b: { a: null, n: false } },
    ],
    [
      "a list whose items refer back",
      ref("Tree"),
      { Tree: { properties: { children: { type: "array", items: ref("Tree") } } } },
      { children: [null] },
    ],
  ])("%s is a cycle: null in its place and the warning", (_, schema, schemas, expected) => {
    expect(example(schema, schemas)).toEqual({ value: expected, warnings: [cycleWarning] });
  });

  it("builds a schema used twice side by side both times", () => {
    const schemas = {
      Pair: { properties: { left: ref("Id"), right: ref("Id") } },
      Id: { type: "integer" },
    };
    expect(example(ref("Pair"), schemas)).toEqual({ value: { left: 0, right: 0 }, warnings: [] });
  });

  it("reads a reference chain that comes back to itself as an empty schema", () => {
    const schemas = { A: ref("B"), B: ref("A") };
    expect(example(ref("A"), schemas)).toEqual({ value: "", warnings: [cycleWarning] });
  });

  it("reads an external reference as an empty schema", () => {
    expect(example({ $ref: "other.yaml#/Pet" })).toEqual({
      value: "",
      warnings: [externalWarning],
    });
  });

  it("ends at once on a small schema with many properties referring back to it", () => {
    const properties = Object.fromEntries(
      Array.from({ length: 40 }, (_, i) => [`p${i}`, ref("Wide")]),
    );
    const start = performance.now();
    const { value } = example(ref("Wide"), { Wide: { properties } });
    expect(Object.values(value as object)).toEqual(Array(40).fill(null));
    expect(performance.now() - start).toBeLessThan(1000);
  });

  // Five levels of `width` properties, each level a different schema: no cycle, but width^4
  // leaves of a few characters each, far below the character budget.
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

  it.each<[string, unknown, Record<string, unknown>]>([
    ["of 7,381 nodes", ref("L0"), fanOut(9)],
    ["a given example over 256 KB", { properties: { text: { example: "x".repeat(262_144) } } }, {}],
    [
      "a given example within the budget used often enough to pass it",
      { type: "array", items: { properties: { a: ref("Big"), b: ref("Big") } } },
      { Big: { example: "y".repeat(140_000) } },
    ],
  ])("an example %s is null as a whole", (_, schema, schemas) => {
    expect(example(schema, schemas).value).toBeNull();
  });

  it("keeps an example of 4,681 nodes, just within the budget", () => {
    const value = example(ref("L0"), fanOut(8)).value as Record<string, unknown>;
    expect(Object.keys(value)).toHaveLength(8);
    expect(JSON.stringify(value).match(/:0/g)).toHaveLength(4096);
  });
});
