// Converts an OpenAPI 3 or Swagger 2.0 description into the import collection: one request per
// operation, in a folder named by its first tag, addressed through the `base_url` variable, with
// path parameters as collection variables and example bodies built from the schemas. What is not
// converted is reported as a warning. Every step reads the parsed document in place, so the work
// grows with the description's size.
import { translate } from "../core/i18n";
import { newRequest, newRow, type SavedRequest } from "../core/workspace";
import { addImportedRequest, type ImportContext } from "./importCollection";
import { applyRequestBody } from "./openApiBody";
import { applyParameter, mergeParameters, type ParameterTarget } from "./openApiParameters";
import { createExampleWriter, type DescriptionReading } from "./openApiExamples";
import { createReferenceResolver } from "./openApiReferences";
import {
  baseUrlReference,
  documentBase,
  firstServerAddress,
  isAbsoluteAddress,
} from "./openApiServers";
import { asText, isPresent, isRecord } from "./storedValues";

const methods = ["get", "post", "put", "patch", "delete", "head", "options", "trace"] as const;

interface Conversion {
  context: ImportContext;
  reading: DescriptionReading;
  variableNames: Set<string>;
  documentSecurity: unknown;
}

type Mapping = Record<string, unknown>;

const operationName = (method: string, path: string) =>
  translate("{0} {1}", [method.toUpperCase(), path]);

function requestName(operation: Mapping, method: string, path: string): string {
  if (isPresent(operation.summary)) return asText(operation.summary);
  if (isPresent(operation.operationId)) return asText(operation.operationId);
  return operationName(method, path);
}

function folderName(operation: Mapping): string {
  const tags = Array.isArray(operation.tags) ? (operation.tags as unknown[]) : [];
  const tag = asText(tags[0]);
  return tag === "" ? "Endpoints" : tag;
}

// Single-braced path parameters become variable references; double braces are left alone.
function pathTemplate(path: string): string {
  return path.replace(/(?<!\{)\{([^{}]+)\}(?!\})/g, "{{$1}}");
}

function hasServers(servers: unknown): boolean {
  return Array.isArray(servers) && servers.length > 0;
}

function ownServer(url: string, operation: Mapping, item: Mapping, conversion: Conversion): string {
  const servers = hasServers(operation.servers) ? operation.servers : item.servers;
  const address = firstServerAddress(servers);
  if (address === undefined) return url;
  if (!isAbsoluteAddress(address)) {
    conversion.context.warnings.add("Göreli operation/path sunucusunu tam adrese dönüştürün.");
  }
  return address + url.slice(baseUrlReference.length);
}

function reportSecurity(operation: Mapping, conversion: Conversion): void {
  const security = Array.isArray(operation.security)
    ? operation.security
    : conversion.documentSecurity;
  if (Array.isArray(security) && security.length > 0) {
    conversion.context.warnings.add(
      "OpenAPI güvenlik şemaları otomatik uygulanmadı; Authorization header’ını ekleyin.",
    );
  }
}

function operationRequest(
  conversion: Conversion,
  path: string,
  item: Mapping,
  method: string,
  operation: Mapping,
): SavedRequest {
  const { context, reading } = conversion;
  const request = newRequest(requestName(operation, method, path));
  request.method = method.toUpperCase();
  request.folder = folderName(operation);
  request.url = ownServer(baseUrlReference + pathTemplate(path), operation, item, conversion);
  const target: ParameterTarget = {
    request,
    collection: context.collection,
    variableNames: conversion.variableNames,
    reading,
    operation: operationName(method, path),
  };
  const parameterLists = [item.parameters, operation.parameters];
  for (const parameter of mergeParameters(parameterLists, reading.resolve)) {
    applyParameter(target, parameter);
  }
  applyRequestBody(request, operation.requestBody, reading, target.operation);
  reportSecurity(operation, conversion);
  return request;
}

function convertPath(conversion: Conversion, path: string, pathItem: unknown): void {
  const item = conversion.reading.resolve(pathItem).value;
  if (!isRecord(item)) return;
  for (const method of methods) {
    const operation = item[method];
    if (!isRecord(operation)) continue;
    const request = operationRequest(conversion, path, item, method, operation);
    addImportedRequest(conversion.context.collection, request);
  }
}

export function convertApiDescription(document: Mapping, context: ImportContext): void {
  const { collection, warnings } = context;
  const info = isRecord(document.info) ? document.info : {};
  const title = asText(info.title);
  if (title !== "") collection.name = title;
  const base = documentBase(document, warnings);
  collection.variables.push(newRow("base_url", base === baseUrlReference ? "" : base));
  const resolve = createReferenceResolver(document, warnings);
  const conversion: Conversion = {
    context,
    reading: { resolve, writeExample: createExampleWriter(resolve, warnings), warnings },
    variableNames: new Set(collection.variables.map((variable) => variable.key)),
    documentSecurity: document.security,
  };
  const paths = isRecord(document.paths) ? document.paths : {};
  for (const [path, pathItem] of Object.entries(paths)) convertPath(conversion, path, pathItem);
  warnings.add(
    "Şemalardan üretilen örnek değerleri göndermeden önce kontrol edin. Gelişmiş serileştirme kuralları uygulanmaz.",
  );
}
