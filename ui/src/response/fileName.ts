// The file name a response is saved under: the one its Content-Disposition header gives, made
// safe to offer, or "response." with an extension for its content type.
import { cutAtCodePoint } from "../core/textCut";

export const fileNameLimit = 180;

const extensions: Readonly<Record<string, string>> = {
  "application/pdf": "pdf",
  "image/png": "png",
  "image/jpeg": "jpg",
  "image/gif": "gif",
  "image/webp": "webp",
  "application/zip": "zip",
  "application/json": "json",
};

// The forms are tried in this order; each takes the text up to its end mark.
const dispositionForms = [/filename\*=UTF-8''([^;]*)/i, /filename="([^"]*)"/i, /filename=([^;]*)/i];

interface NamedResponse {
  headers: readonly (readonly [string, string])[];
  contentType: string;
  binary: boolean;
}

// The media type without its parameters, lower-cased.
export function mediaType(contentType: string): string {
  return contentType.split(";")[0].trim().toLowerCase();
}

function declaredName(disposition: string): string | null {
  for (const form of dispositionForms) {
    const found = form.exec(disposition);
    if (found) return found[1];
  }
  return null;
}

function percentDecoded(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

// The last path component, without control characters or colons, trimmed and cut to the limit.
// Nothing is left of a name that is empty or only points at a folder.
export function safeFileName(declared: string): string | null {
  const base = percentDecoded(declared).split(/[/\\]/).pop() ?? "";
  const cleaned = base.replace(/[\u0000-\u001f:]/g, "-").trim();
  const name = cutAtCodePoint(cleaned, fileNameLimit);
  return name === "" || name === "." || name === ".." ? null : name;
}

export function responseFileName(response: NamedResponse): string {
  const disposition = response.headers.find(
    ([name]) => name.toLowerCase() === "content-disposition",
  );
  const declared = disposition ? declaredName(disposition[1]) : null;
  const name = declared === null ? null : safeFileName(declared);
  if (name !== null) return name;
  const extension =
    extensions[mediaType(response.contentType)] ?? (response.binary ? "bin" : "txt");
  return `response.${extension}`;
}
