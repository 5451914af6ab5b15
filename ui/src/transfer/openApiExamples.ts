// Example values built from the schemas of an API description, for request bodies. A schema gives
// its own example, default or first enum value, else a value of its type; objects and lists are
// built from their parts down to a fixed depth. A reference that is already being built further
// up the same branch is a cycle and gives null, and every example has a budget of nodes and
// characters: a small schema whose parts refer back to each other would otherwise grow without
// bound. An example over its budget is null as a whole.
import type { WarningList } from "./importCollection";
import type { ReferenceResolver } from "./openApiReferences";
import { isRecord } from "./storedValues";

export const exampleLimits = { depth: 5, nodes: 5_000, characters: 256 * 1024 };

class OverBudget extends Error {}

interface Building {
  resolve: ReferenceResolver;
  warnings: WarningList;
  branch: Set<string>;
  nodes: number;
  characters: number;
}

function spend(building: Building, nodes: number, characters: number): void {
  building.nodes += nodes;
  building.characters += characters;
  if (building.nodes > exampleLimits.nodes || building.characters > exampleLimits.characters) {
    throw new OverBudget();
  }
}

// Charges a value the description gives as it is, one node and its compact written length at a
// time, so a large or self-containing given value stops at the budget too.
function spendGiven(building: Building, value: unknown): void {
  if (Array.isArray(value)) {
    spend(building, 1, 2);
    for (const item of value) spendGiven(building, item);
  } else if (isRecord(value)) {
    spend(building, 1, 2);
    for (const [key, item] of Object.entries(value)) {
      spend(building, 0, key.length + 3);
      spendGiven(building, item);
    }
  } else {
    spend(building, 1, typeof value === "string" ? value.length + 2 : String(value).length);
  }
}

function given(building: Building, value: unknown): unknown {
  spendGiven(building, value);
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
  if (!isRecord(properties)) return example;
  for (const [name, property] of Object.entries(properties)) {
    spend(building, 0, name.length + 3);
    setMember(example, name, build(building, property, depth + 1));
  }
  return example;
}

function typedExample(building: Building, schema: Record<string, unknown>, depth: number): unknown {
  if (schema.example !== undefined) return given(building, schema.example);
  if (schema.default !== undefined) return given(building, schema.default);
  if (Array.isArray(schema.enum) && schema.enum.length > 0) return given(building, schema.enum[0]);
  if (schema.type === "object" || isRecord(schema.properties)) {
    spend(building, 1, 2);
    return objectExample(building, schema.properties, depth);
  }
  if (schema.type === "array") {
    spend(building, 1, 2);
    return [build(building, schema.items ?? {}, depth + 1)];
  }
  spend(building, 1, 5);
  if (schema.type === "integer" || schema.type === "number") return 0;
  if (schema.type === "boolean") return false;
  return "";
}

function build(building: Building, schema: unknown, depth: number): unknown {
  if (depth > exampleLimits.depth) return given(building, null);
  const { value, references } = building.resolve(schema);
  if (references.some((reference) => building.branch.has(reference))) {
    building.warnings.add("Döngüsel $ref atlandı.");
    return given(building, null);
  }
  for (const reference of references) building.branch.add(reference);
  try {
    return typedExample(building, isRecord(value) ? value : {}, depth);
  } finally {
    for (const reference of references) building.branch.delete(reference);
  }
}

// The example of a schema, or null when it exceeds the budget.
export function schemaExample(
  schema: unknown,
  resolve: ReferenceResolver,
  warnings: WarningList,
): unknown {
  const building: Building = { resolve, warnings, branch: new Set(), nodes: 0, characters: 0 };
  try {
    return build(building, schema, 0);
  } catch (error) {
    if (error instanceof OverBudget) return null;
    throw error;
  }
}

// An example as a request body is written: JSON with two-space indentation.
export function writtenJson(value: unknown): string {
  return JSON.stringify(value, null, 2) ?? "null";
}

export type ExampleWriter = (schema: unknown) => string;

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

// Writes the example of a schema, building each schema once: operations that share a schema by
// the same reference, or the same schema object, get the text built the first time.
export function createExampleWriter(
  resolve: ReferenceResolver,
  warnings: WarningList,
): ExampleWriter {
  const written = new Map<unknown, string>();
  const write = (schema: unknown) => writtenJson(schemaExample(schema, resolve, warnings));
  return (schema) => {
    const key = sharedKey(schema);
    if (key === undefined) return write(schema);
    let text = written.get(key);
    if (text === undefined) {
      text = write(schema);
      written.set(key, text);
    }
    return text;
  };
}
