// What the binary view says about a response: its type line and whether its bytes can be shown
// as an image or saved.
import { mediaType } from "./fileName";

const previewTypes: ReadonlySet<string> = new Set([
  "image/png",
  "image/jpeg",
  "image/gif",
  "image/webp",
  "image/avif",
]);

interface BinaryResponse {
  contentType: string;
  size: number;
  truncated: boolean;
  bodyBase64?: string;
}

export function shownContentType(response: BinaryResponse): string {
  return response.contentType === "" ? "application/octet-stream" : response.contentType;
}

// The size in bytes with the locale's digit grouping.
export function groupedSize(size: number, locale: string): string {
  return new Intl.NumberFormat(locale).format(size);
}

// A data address for the image preview, or null when the response cannot be shown as one: an
// empty body is no image, and would only show as a broken one.
export function previewAddress(response: BinaryResponse): string | null {
  const type = mediaType(response.contentType);
  if (!response.bodyBase64 || response.truncated || !previewTypes.has(type)) return null;
  return `data:${type};base64,${response.bodyBase64}`;
}

export function canSaveBytes(response: BinaryResponse): boolean {
  return response.bodyBase64 !== undefined && !response.truncated;
}

// The note under the save button: why the file is incomplete or missing, if it is.
export function binaryNote(response: BinaryResponse): string | null {
  if (response.truncated) return "Yanıt boyut sınırında kesildi; eksik dosya kaydedilmez.";
  if (response.bodyBase64 === undefined) {
    return "Geçmişte yalnızca dosya bilgileri saklanır. Dosyayı almak için isteği yeniden gönderin.";
  }
  return null;
}
