// The parts of one Postman request that become the parts of a saved request: its address and
// query rows, its headers and its body. Every value is read as text, so whatever the file holds
// where text belongs, the request stays savable.
import { newRow, type KeyValueRow, type SavedRequest, type UploadRow } from "../core/workspace";
import { percentEncode } from "./curlImport";
import type { ImportContext } from "./importCollection";
import { asText, isAbsent, isPresent, isRecord, listOf, recordOf } from "./storedValues";

// A row of a Postman key/value list: enabled unless the entry says it is disabled.
export function postmanRow(entry: unknown): KeyValueRow {
  const { key, value, disabled } = recordOf(entry);
  return newRow(asText(key), asText(value), !isPresent(disabled));
}

const joined = (part: unknown, separator: string) =>
  Array.isArray(part) ? part.map(asText).join(separator) : asText(part);

// The address of a URL mapping: its raw form, else the address built from its parts.
function addressOf(url: Record<string, unknown>): string {
  const raw = asText(url.raw);
  if (raw !== "") return raw;
  const protocol = asText(url.protocol) || "https";
  const port = asText(url.port);
  return `${protocol}://${joined(url.host, ".")}${port === "" ? "" : `:${port}`}/${joined(url.path, "/")}`;
}

const pathParameter = /\/:([A-Za-z_][A-Za-z0-9_]*)/g;

// The request's URL and query rows; the URL's own variables go to `addVariable`.
export function readPostmanUrl(
  request: SavedRequest,
  url: unknown,
  addVariable: (entry: unknown) => void,
): void {
  let address = isRecord(url) || isAbsent(url) ? addressOf(recordOf(url)) : asText(url);
  if (isRecord(url) && Array.isArray(url.query)) {
    const question = address.indexOf("?");
    if (question >= 0) address = address.slice(0, question);
    request.query = url.query.map(postmanRow);
  }
  request.url = address.replace(pathParameter, "/{{$1}}");
  if (isRecord(url)) for (const entry of listOf(url.variable)) addVariable(entry);
}

export function readPostmanHeaders(request: SavedRequest, header: unknown): void {
  request.headers = listOf(header).map(postmanRow);
}

const isContentType = (row: KeyValueRow) => row.key.toLowerCase() === "content-type";

function urlEncodedBody(entries: readonly unknown[]): string {
  return entries
    .map(recordOf)
    .filter((entry) => !isPresent(entry.disabled))
    .map((entry) => `${percentEncode(asText(entry.key))}=${percentEncode(asText(entry.value))}`)
    .join("&");
}

function formDataParts(entries: readonly unknown[]): UploadRow[] {
  return entries.map((entry) => {
    const type = recordOf(entry).type === "file" ? "file" : "text";
    return { ...postmanRow(entry), type };
  });
}

type BodyMode = (
  request: SavedRequest,
  body: Record<string, unknown>,
  context: ImportContext,
) => void;

const bodyModes: ReadonlyMap<string, BodyMode> = new Map<string, BodyMode>([
  [
    "raw",
    (request, body) => {
      request.body = asText(body.raw);
      const language = recordOf(recordOf(body.options).raw).language;
      const declaresJson = request.headers.some((row) => row.value.includes("application/json"));
      request.bodyType = language === "json" || declaresJson ? "json" : "text";
    },
  ],
  [
    "urlencoded",
    (request, body) => {
      request.body = urlEncodedBody(listOf(body.urlencoded));
      request.bodyType = "form";
    },
  ],
  [
    "formdata",
    (request, body, context) => {
      request.multipart = formDataParts(listOf(body.formdata));
      request.bodyType = "multipart";
      request.headers = request.headers.filter((row) => !isContentType(row));
      if (request.multipart.some((part) => part.type === "file")) {
        context.warnings.add(
          "Multipart dosya referansları otomatik okunmaz; bu cihazdan dosyaları yeniden seçin.",
        );
      }
    },
  ],
]);

// Reads the body after the headers, whose values decide between a JSON and a text body. A mode
// the workspace has no body for is reported and the request keeps no body.
export function readPostmanBody(
  request: SavedRequest,
  body: unknown,
  context: ImportContext,
): void {
  if (!isRecord(body)) return;
  const mode = asText(body.mode);
  const read = bodyModes.get(mode);
  if (read) {
    read(request, body, context);
  } else if (mode !== "") {
    context.warnings.add(
      "{0} gövdesi aktarılmadı; ilgili isteği göndermeden önce gövdeyi ekleyin.",
      [mode],
    );
  }
}
