// What every conversion of an import shares: the collection being built, its starting name, the
// request cap and the warning list. Nothing here touches the workspace; the import dialog decides
// what to do with the result.
import { translate, type TranslateParams } from "../core/i18n";
import { newId, type Collection, type SavedRequest } from "../core/workspace";

export type ImportFormat =
  "cURL" | "Tolvane projesi" | "Postman Collection" | "OpenAPI" | "Swagger 2.0" | "HAR";

export interface ImportResult {
  collection: Collection;
  format: ImportFormat;
  warnings: string[];
}

export const maxImportedRequests = 5000;

// An ordered set: a warning is translated as it is added (its parameters filled in) and a repeat
// changes nothing.
export class WarningList {
  private readonly texts = new Set<string>();

  add(text: string, params?: TranslateParams): void {
    this.texts.add(translate(text, params));
  }

  list(): string[] {
    return [...this.texts];
  }
}

// The state one conversion builds on.
export interface ImportContext {
  collection: Collection;
  warnings: WarningList;
}

// The file name without its last extension; a name that leaves nothing gets the generic name.
export function startingName(fileName: string): string {
  return fileName.replace(/\.[^.]+$/, "") || translate("İçe aktarılan");
}

export function newImportContext(fileName: string): ImportContext {
  return {
    collection: { id: newId(), name: startingName(fileName), requests: [], variables: [] },
    warnings: new WarningList(),
  };
}

// Every converted request enters through here, so an oversized source stops at the first request
// over the cap instead of being built whole.
export function addImportedRequest(collection: Collection, request: SavedRequest): void {
  if (collection.requests.length >= maxImportedRequests) {
    throw new Error(translate("En fazla 5.000 istek içe aktarılabilir."));
  }
  collection.requests.push(request);
}
