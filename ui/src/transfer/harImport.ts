// Converts a recorded HTTP archive into one request per recorded entry. Only what the user sends
// again is kept: the address, method, headers and body text. Pseudo-headers of HTTP/2 and the
// headers that framed the recorded message are left out, since the client writes its own.
import { newRequest, newRow, type KeyValueRow, type SavedRequest } from "../core/workspace";
import { addImportedRequest, type ImportContext } from "./importCollection";
import { asText, isAbsent, isRecord, listOf, recordOf } from "./storedValues";

const framingHeaders = new Set(["content-length", "host", "connection", "transfer-encoding"]);

function isCopied(name: string): boolean {
  return !name.startsWith(":") && !framingHeaders.has(name.toLowerCase());
}

function recordedHeaders(headers: unknown): KeyValueRow[] {
  return listOf(headers)
    .map(recordOf)
    .map((header) => newRow(asText(header.name), asText(header.value)))
    .filter((row) => isCopied(row.key));
}

function convertEntry(recorded: Record<string, unknown>): SavedRequest {
  const url = asText(recorded.url);
  const request = url === "" ? newRequest() : newRequest(url);
  request.url = url;
  if (!isAbsent(recorded.method)) request.method = asText(recorded.method);
  request.headers = recordedHeaders(recorded.headers);
  const postData = recordOf(recorded.postData);
  const text = asText(postData.text);
  if (text !== "") {
    request.body = text;
    request.bodyType = asText(postData.mimeType).includes("json") ? "json" : "text";
  }
  return request;
}

// The conversion `createImporter` takes as `har`.
export function convertHar(document: Record<string, unknown>, context: ImportContext): void {
  for (const entry of listOf(recordOf(document.log).entries)) {
    const recorded = recordOf(entry).request;
    if (isRecord(recorded)) addImportedRequest(context.collection, convertEntry(recorded));
  }
  context.warnings.add("HAR yalnızca istekleri aktarır; yanıtlar ve cookie listeleri aktarılmaz.");
}
