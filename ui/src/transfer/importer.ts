// Recognises the format of an import text and converts it into one new collection for the import
// dialog to preview. The conversions of collection and API description documents are given to
// `createImporter`, so recognition stays independent of them.
import { translate } from "../core/i18n";
import { convertCurl } from "./curlImport";
import { nestsTooDeeply } from "./documentDepth";
import { readDocument } from "./documentReader";
import { newImportContext, type ImportContext, type ImportResult } from "./importCollection";
import { isProjectFile, readCollectionExport } from "./projectReader";
import { isPresent, isRecord } from "./storedValues";

export type DocumentConversion = (
  document: Record<string, unknown>,
  context: ImportContext,
) => void;

export interface DocumentConversions {
  postman: DocumentConversion;
  apiDescription: DocumentConversion;
  har: DocumentConversion;
}

export type Importer = (text: string, fileName?: string) => ImportResult;

export const maxImportLength = 20_000_000;

const curlCommand = /^\s*curl\s/;

function refuse(message: string): never {
  throw new Error(translate(message));
}

function projectResult(document: Record<string, unknown>): ImportResult {
  return {
    collection: readCollectionExport(document),
    format: "Tolvane projesi",
    warnings: [translate("Gizli değerler ve yükleme dosyaları bu cihazda yeniden girilmelidir.")],
  };
}

function convertDocument(
  document: Record<string, unknown>,
  context: ImportContext,
  conversions: DocumentConversions,
): ImportResult["format"] {
  if (isPresent(document.info) && Array.isArray(document.item)) {
    conversions.postman(document, context);
    return "Postman Collection";
  }
  if (isPresent(document.openapi) || document.swagger === "2.0") {
    conversions.apiDescription(document, context);
    return isPresent(document.swagger) ? "Swagger 2.0" : "OpenAPI";
  }
  if (isRecord(document.log) && Array.isArray(document.log.entries)) {
    conversions.har(document, context);
    return "HAR";
  }
  refuse(
    "Desteklenmeyen dosya. Postman Collection v2/v2.1, OpenAPI 3, Swagger 2, HAR veya cURL kullanın.",
  );
}

function recognise(
  text: string,
  context: ImportContext,
  conversions: DocumentConversions,
): ImportResult | ImportResult["format"] {
  if (curlCommand.test(text)) {
    convertCurl(text, context);
    return "cURL";
  }
  const document = readDocument(text);
  if (nestsTooDeeply(document)) refuse("Dosya geçerli JSON veya YAML değil.");
  if (!isRecord(document)) refuse("Bir koleksiyon veya API tanımı seçin.");
  if (isProjectFile(document)) return projectResult(document);
  return convertDocument(document, context, conversions);
}

export function createImporter(conversions: DocumentConversions): Importer {
  return (text, fileName = "") => {
    if (fileName.toLowerCase().endsWith(".paw")) {
      refuse(
        "Özgün .paw proje biçimi henüz desteklenmiyor. Paw / RapidAPI for Mac içinde File → Export All Requests → Postman Collection seçin; oluşan JSON dosyasını buradan açın.",
      );
    }
    if (text.length > maxImportLength) {
      refuse("İçe aktarma sınırı 20 MB. Koleksiyonu daha küçük dosyalara ayırın.");
    }
    const context = newImportContext(fileName);
    const recognised = recognise(text, context, conversions);
    if (typeof recognised !== "string") return recognised;
    if (context.collection.requests.length === 0) {
      refuse("Dosyada aktarılabilir HTTP isteği bulunamadı.");
    }
    return {
      collection: context.collection,
      format: recognised,
      warnings: context.warnings.list(),
    };
  };
}
