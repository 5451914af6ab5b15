// The importer with the API description conversion plugged in, and short readers of its result.
import type { SavedRequest } from "../../src/core/workspace";
import type { ImportResult } from "../../src/transfer/importCollection";
import { createImporter, type DocumentConversion } from "../../src/transfer/importer";
import { convertApiDescription } from "../../src/transfer/openApiImport";

const notThisOne: DocumentConversion = () => {
  throw new Error("not an API description");
};

export const importDescription = createImporter({
  postman: notThisOne,
  har: notThisOne,
  apiDescription: convertApiDescription,
});

export const importJson = (document: unknown, fileName = "api.json"): ImportResult =>
  importDescription(JSON.stringify(document), fileName);

export const rows = (list: SavedRequest["query"]) =>
  list.map(({ key, value, enabled }) => [key, value, enabled]);

export const variables = (result: ImportResult) =>
  result.collection.variables.map(({ key, value, enabled }) => [key, value, enabled]);

export const closingWarning =
  "Şemalardan üretilen örnek değerleri göndermeden önce kontrol edin. Gelişmiş serileştirme kuralları uygulanmaz.";
export const serverWarning =
  "API sunucusu eksik veya göreli. Değişkenler bölümünde base_url değerini tam adres olarak düzenleyin.";
export const externalWarning = "Harici $ref referansları yüklenmedi.";
export const cycleWarning = "Döngüsel $ref atlandı.";
export const securityWarning =
  "OpenAPI güvenlik şemaları otomatik uygulanmadı; Authorization header’ını ekleyin.";
export const formDataWarning = "Swagger formData parametreleri aktarılmadı.";
export const relativeOwnServerWarning = "Göreli operation/path sunucusunu tam adrese dönüştürün.";

// A workspace holding the imported collections, as the import dialog would add them.
export const workspaceWith = (results: readonly ImportResult[]) => ({
  version: 1,
  activeId: "",
  collections: results.map((result) => result.collection),
});
