// A recorded send turned back into a saved request: what was sent, in the "History" folder, with
// no authentication, no files and no cookie session.
import { translate } from "../core/i18n";
import {
  newId,
  newRequest,
  type BodyType,
  type SavedRequest,
  type UploadRow,
} from "../core/workspace";
import type { HistoryEntry, StoredInput } from "./historyRecords";

export const truncatedBodyRefusal =
  "İstek gövdesi geçmişte kısmi saklandı. Tam gövde için asıl isteği açın.";

const defaultTimeout = 30;

export function bodyTypeOf(input: StoredInput): BodyType {
  if (input.multipart.length > 0) return "multipart";
  if (input.filePath !== null) return "binary";
  if (input.body === null) return "none";
  const jsonHeader = input.headers.some(
    ([name, value]) => name.toLowerCase() === "content-type" && value.includes("json"),
  );
  return jsonHeader ? "json" : "text";
}

// The request, or the refusal to show when the stored body is only part of what was sent.
export function requestFromHistory(
  entry: HistoryEntry,
): { request: SavedRequest } | { refusal: string } {
  const { input } = entry;
  if (input.bodyTruncated) return { refusal: truncatedBodyRefusal };
  const multipart: UploadRow[] = input.multipart.map((part) => ({
    id: newId(),
    key: part.key,
    value: part.value,
    type: part.type as UploadRow["type"],
    enabled: part.enabled,
  }));
  const request: SavedRequest = {
    ...newRequest(translate("{0} (geçmiş)", [entry.name])),
    method: input.method,
    url: input.url,
    headers: input.headers.map(([key, value]) => ({ id: newId(), key, value, enabled: true })),
    body: input.body ?? "",
    bodyType: bodyTypeOf(input),
    timeout: input.timeout === 0 ? defaultTimeout : input.timeout,
    auth: { type: "none" },
    multipart,
    folder: translate("Geçmiş"),
    followRedirects: input.followRedirects,
    cookieMode: "off",
  };
  return { request };
}
