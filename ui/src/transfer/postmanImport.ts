// Converts a Postman collection (format 2.0 or 2.1) into the import collection: its name and
// variables, and one request per request item. Folders become the `folder` paths of their requests
// and hand their authentication down to them; scripts are never imported, only reported.
import { translate } from "../core/i18n";
import { newRequest, type SavedRequest } from "../core/workspace";
import { addImportedRequest, type ImportContext } from "./importCollection";
import { applyPostmanAuth } from "./postmanAuth";
import { postmanRow, readPostmanBody, readPostmanHeaders, readPostmanUrl } from "./postmanRequest";
import { asText, isAbsent, isRecord, listOf, recordOf } from "./storedValues";

const maxFolderDepth = 40;
const folderSeparator = " / ";
const scriptWarning = "Postman pre-request ve test scriptleri aktarılmadı ve çalıştırılmaz.";

interface Walk {
  context: ImportContext;
  variableKeys: Set<string>;
}

const hasEvents = (owner: Record<string, unknown>) => listOf(owner.event).length > 0;

// Appends a collection variable unless one with its key exists: the first definition wins.
function addVariable(walk: Walk, entry: unknown): void {
  const row = { ...postmanRow(entry), enabled: true };
  if (walk.variableKeys.has(row.key)) return;
  walk.variableKeys.add(row.key);
  walk.context.collection.variables.push(row);
}

function convertRequest(walk: Walk, item: Record<string, unknown>, folder: string, auth: unknown) {
  const source = isRecord(item.request) ? item.request : { url: asText(item.request) };
  const request: SavedRequest = newRequest(asText(item.name) || translate("İstek"));
  request.method = asText(source.method).toUpperCase() || "GET";
  request.folder = folder;
  readPostmanUrl(request, source.url, (entry) => addVariable(walk, entry));
  readPostmanHeaders(request, source.header);
  readPostmanBody(request, source.body, walk.context);
  applyPostmanAuth(request, isAbsent(source.auth) ? auth : source.auth, walk.context);
  if (hasEvents(source)) walk.context.warnings.add("Postman scriptleri çalıştırılmaz.");
  addImportedRequest(walk.context.collection, request);
}

function folderPath(parent: string, name: unknown): string {
  return [parent, asText(name)].filter((part) => part !== "").join(folderSeparator);
}

function walkItems(walk: Walk, items: readonly unknown[], path: string, auth: unknown, depth = 0) {
  if (depth > maxFolderDepth) throw new Error(translate("Klasör iç içeliği çok fazla."));
  for (const entry of items) {
    if (!isRecord(entry)) continue;
    if (hasEvents(entry)) walk.context.warnings.add(scriptWarning);
    if (Array.isArray(entry.item)) {
      const folderAuth = isAbsent(entry.auth) ? auth : entry.auth;
      walkItems(walk, entry.item, folderPath(path, entry.name), folderAuth, depth + 1);
    } else if (!isAbsent(entry.request)) {
      convertRequest(walk, entry, path, auth);
    }
  }
}

function readHead(document: Record<string, unknown>, context: ImportContext): void {
  const info = recordOf(document.info);
  const name = asText(info.name);
  if (name !== "") context.collection.name = name;
  if (!isAbsent(info.schema)) {
    const schema = asText(info.schema);
    if (!schema.includes("v2.0.") && !schema.includes("v2.1.")) {
      context.warnings.add("Koleksiyon sürümü v2/v2.1 olarak doğrulanamadı.");
    }
  }
  context.collection.variables = listOf(document.variable).map(postmanRow);
  if (hasEvents(document)) context.warnings.add(scriptWarning);
}

// The conversion `createImporter` takes as `postman`.
export function convertPostmanCollection(
  document: Record<string, unknown>,
  context: ImportContext,
): void {
  readHead(document, context);
  const walk: Walk = {
    context,
    variableKeys: new Set(context.collection.variables.map((row) => row.key)),
  };
  walkItems(walk, listOf(document.item), "", document.auth);
}
