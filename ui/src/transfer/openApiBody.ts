// The request body of an OpenAPI 3 operation: the first JSON media type (else the first one) with
// its given example, its first named example or an example built from its schema. Other media
// types are reported, not guessed.
import { translate } from "../core/i18n";
import { newRow, type SavedRequest } from "../core/workspace";
import { writtenJson, type DescriptionReading } from "./openApiExamples";
import type { ReferenceResolver } from "./openApiReferences";
import { isRecord } from "./storedValues";

function chosenMediaType(content: Record<string, unknown>): string | undefined {
  const names = Object.keys(content);
  return names.find((name) => name.includes("json")) ?? names[0];
}

// The value of the first named example; missing when that entry gives none.
function firstNamedExample(examples: unknown, resolve: ReferenceResolver): unknown {
  if (!isRecord(examples)) return undefined;
  const [first] = Object.values(examples);
  const example = resolve(first).value;
  return isRecord(example) ? example.value : undefined;
}

function writtenMediaExample(
  media: Record<string, unknown>,
  reading: DescriptionReading,
  operation: string,
): string {
  if (media.example !== undefined) return writtenJson(media.example);
  const named = firstNamedExample(media.examples, reading.resolve);
  if (named !== undefined) return writtenJson(named);
  return reading.writeExample(media.schema, operation);
}

// `operation` names the operation (its method and path) in a warning about its body.
export function applyRequestBody(
  request: SavedRequest,
  requestBody: unknown,
  reading: DescriptionReading,
  operation: string,
): void {
  const body = reading.resolve(requestBody).value;
  if (!isRecord(body) || !isRecord(body.content)) return;
  const name = chosenMediaType(body.content);
  if (name === undefined || !name.includes("json")) {
    reading.warnings.add(translate("{0} gövdesi otomatik oluşturulmadı.", [name ?? ""]).trim());
    return;
  }
  const media = body.content[name];
  request.bodyType = "json";
  request.body = writtenMediaExample(isRecord(media) ? media : {}, reading, operation);
  request.headers.push(newRow("Content-Type", name));
}
