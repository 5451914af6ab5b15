// Example values built from the schemas of an API description, for request bodies. A schema gives
// its own example, default or first enum value, else a value of its type; objects and lists are
// built from their parts down to a fixed depth, so a schema whose parts refer back to it is built
// again at every level until that depth. Every example has a budget of characters (its compact
// JSON text) and of values: a small schema whose parts refer to each other would otherwise grow
// beyond any size worth sending. An example over its budget is not built at all, and the warning
// names the operation whose body it was.
import type { WarningList } from "./importCollection";
import type { ReferenceResolver } from "./openApiReferences";
import { isRecord } from "./storedValues";

// Every value built takes at least two characters of the compact text with its separator, so
// the value budget lets through whatever fits the character budget.
export const exampleLimits = { depth: 5, characters: 1_000_000, values: 500_000 };

class OverBudget extends Error {}

interface Cost {
  values: number;
  characters: number;
}

interface Built extends Cost {
  value: unknown;
}

// What one conversion builds examples with. A schema reached again at the same depth gives the
// same example, so each is built once, by schema and depth, and reused with its cost: a schema
// whose parts refer back to it many times over costs a few steps per level, not one per value of
// its example, and a description whose operations all wrap it stays fast.
interface Builder {
  resolve: ReferenceResolver;
  built: Map<object, Built[]>;
}

// One example being built: its builder and what it has spent so far.
interface Building extends Cost {
  builder: Builder;
}

function spend(building: Building, values: number, characters: number): void {
  building.values += values;
  building.characters += characters;
  if (building.values > exampleLimits.values || building.characters > exampleLimits.characters) {
    throw new OverBudget();
  }
}

// A list or mapping of `count` entries: its brackets and the commas between the entries.
const spendContainer = (building: Building, count: number) =>
  spend(building, 1, 2 + Math.max(count - 1, 0));

const spendMemberName = (building: Building, name: string) =>
  spend(building, 0, JSON.stringify(name).length + 1);

// A value the description gives is taken as it is and charged its compact written length as a
// whole; the document's nesting is bounded before any conversion, so it can be written.
function given(building: Building, value: unknown): unknown {
  spend(building, 1, JSON.stringify(value)?.length ?? 4);
  return value;
}

// Sets a member even when its name is "__proto__", which plain assignment would not.
function setMember(target: Record<string, unknown>, name: string, value: unknown): void {
  Object.defineProperty(target, name, {
    value,
    enumerable: true,
    writable: true,
    configurable: true,
  });
}

function objectExample(building: Building, properties: unknown, depth: number): unknown {
  const example: Record<string, unknown> = {};
  const entries = isRecord(properties) ? Object.entries(properties) : [];
  spendContainer(building, entries.length);
  for (const [name, property] of entries) {
    spendMemberName(building, name);
    setMember(example, name, build(building, property, depth + 1));
  }
  return example;
}

function typedExample(building: Building, schema: Record<string, unknown>, depth: number): unknown {
  if (schema.example !== undefined) return given(building, schema.example);
  if (schema.default !== undefined) return given(building, schema.default);
  if (Array.isArray(schema.enum) && schema.enum.length > 0) return given(building, schema.enum[0]);
  if (schema.type === "object" || isRecord(schema.properties)) {
    return objectExample(building, schema.properties, depth);
  }
  if (schema.type === "array") {
    spendContainer(building, 1);
    return [build(building, schema.items ?? {}, depth + 1)];
  }
  if (schema.type === "integer" || schema.type === "number") return given(building, 0);
  if (schema.type === "boolean") return given(building, false);
  return given(building, "");
}

// References met again inside their own schema are built again, one level deeper each time: the
// depth ends such a branch. Only a chain of references that comes back to itself before reaching
// a schema is a cycle, which the resolver reports and reads as an empty schema.
function build(building: Building, schema: unknown, depth: number): unknown {
  if (depth > exampleLimits.depth) return given(building, null);
  const { value } = building.builder.resolve(schema);
  if (!isRecord(value)) return typedExample(building, {}, depth);
  const { built } = building.builder;
  const earlier = built.get(value)?.[depth];
  if (earlier !== undefined) {
    spend(building, earlier.values, earlier.characters);
    return earlier.value;
  }
  const before: Cost = { values: building.values, characters: building.characters };
  const example = typedExample(building, value, depth);
  const byDepth = built.get(value) ?? [];
  byDepth[depth] = {
    value: example,
    values: building.values - before.values,
    characters: building.characters - before.characters,
  };
  built.set(value, byDepth);
  return example;
}

export type Example = { built: true; value: unknown } | { built: false };

function buildExample(builder: Builder, schema: unknown): Example {
  const building: Building = { builder, values: 0, characters: 0 };
  try {
    return { built: true, value: build(building, schema, 0) };
  } catch (error) {
    if (error instanceof OverBudget) return { built: false };
    throw error;
  }
}

// The example of a schema, unless it exceeds the budget.
export function schemaExample(schema: unknown, resolve: ReferenceResolver): Example {
  return buildExample({ resolve, built: new Map() }, schema);
}

// An example as a request body is written: JSON with two-space indentation.
export function writtenJson(value: unknown): string {
  return JSON.stringify(value, null, 2) ?? "null";
}

// The written example of a schema as the body of `operation` (its method and path, for the
// warning), or the empty text with the warning when the example exceeds its budget.
export type ExampleWriter = (schema: unknown, operation: string) => string;

// What the parts of a conversion read a description with.
export interface DescriptionReading {
  resolve: ReferenceResolver;
  writeExample: ExampleWriter;
  warnings: WarningList;
}

// References by their text, other schema objects by identity; anything else is cheap to build
// and not kept.
function sharedKey(schema: unknown): unknown {
  if (!isRecord(schema)) return undefined;
  return typeof schema.$ref === "string" ? schema.$ref : schema;
}

const overBudget = Symbol("over budget");

// Writes the example of a schema, building each schema once: operations that share a schema by
// the same reference, or the same schema object, get the text built the first time.
export function createExampleWriter(
  resolve: ReferenceResolver,
  warnings: WarningList,
): ExampleWriter {
  const builder: Builder = { resolve, built: new Map() };
  const written = new Map<unknown, string | typeof overBudget>();
  const write = (schema: unknown) => {
    const example = buildExample(builder, schema);
    return example.built ? writtenJson(example.value) : overBudget;
  };
  return (schema, operation) => {
    const key = sharedKey(schema);
    let text = key === undefined ? undefined : written.get(key);
    if (text === undefined) {
      text = write(schema);
      if (key !== undefined) written.set(key, text);
    }
    if (text !== overBudget) return text;
    warnings.add("{0} gövdesi otomatik oluşturulmadı.", [operation]);
    return "";
  };
}
