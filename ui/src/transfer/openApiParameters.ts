// Parameters of one operation: those of its path item and its own, merged by place and name, and
// written into the request as query and header rows, collection variables for the path, and a
// JSON body for a Swagger body parameter. Values are stored as text whatever the description
// holds: a list or mapping becomes its compact JSON, a missing or null value empty text.
import { newRow, type Collection, type SavedRequest } from "../core/workspace";
import type { DescriptionReading } from "./openApiExamples";
import type { ReferenceResolver } from "./openApiReferences";
import { asText, isRecord } from "./storedValues";

export interface ParameterTarget {
  request: SavedRequest;
  collection: Collection;
  // Names of the collection's variables, kept beside it so each lookup is immediate.
  variableNames: Set<string>;
  reading: DescriptionReading;
  // The operation's method and path, to name it in a warning about its body.
  operation: string;
}

type Parameter = Record<string, unknown>;

// The parameters by place and name; an operation's parameter takes the place of the path item's.
export function mergeParameters(
  lists: readonly unknown[],
  resolve: ReferenceResolver,
): Parameter[] {
  const merged = new Map<string, Parameter>();
  for (const list of lists) {
    if (!Array.isArray(list)) continue;
    for (const entry of list as unknown[]) {
      const parameter = resolve(entry).value;
      if (!isRecord(parameter)) continue;
      merged.set(`${asText(parameter.in)}\n${asText(parameter.name)}`, parameter);
    }
  }
  return [...merged.values()];
}

// The first of example, schema default and default that is neither missing nor null.
function parameterValue(parameter: Parameter, resolve: ReferenceResolver): string {
  const schema = parameter.schema === undefined ? undefined : resolve(parameter.schema).value;
  const schemaDefault = isRecord(schema) ? schema.default : undefined;
  return asText(parameter.example ?? schemaDefault ?? parameter.default);
}

export function applyParameter(target: ParameterTarget, parameter: Parameter): void {
  const { request } = target;
  const { resolve, warnings, writeExample } = target.reading;
  const name = asText(parameter.name);
  switch (parameter.in) {
    case "query":
      request.query.push(
        newRow(name, parameterValue(parameter, resolve), parameter.required === true),
      );
      break;
    case "header":
      request.headers.push(
        newRow(name, parameterValue(parameter, resolve), parameter.required === true),
      );
      break;
    case "path":
      if (target.variableNames.has(name)) break;
      target.variableNames.add(name);
      target.collection.variables.push(newRow(name, parameterValue(parameter, resolve)));
      break;
    case "body":
      request.bodyType = "json";
      request.body = writeExample(parameter.schema, target.operation);
      break;
    case "formData":
      warnings.add("Swagger formData parametreleri aktarılmadı.");
      break;
  }
}
