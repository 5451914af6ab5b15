// What the body view shows: the body as received ("raw"), or JSON written again with two-space
// indentation ("pretty"), falling back to the body as received when it does not read as JSON
// within the response limits.
import { responseJsonLimits } from "../request/jsonTree";
import { prettyJson } from "./prettyJson";

export type BodyView = "pretty" | "raw";

// The viewer lays out at most this much of a text.
export const displayCharacterLimit = 1_000_000;
export const displayLineLimit = 50_000;

let lastBody: string | null = null;
let lastPretty = "";

// Pretty-printing a large body takes a while; switching views back and forth on the same body
// reuses the last result.
export function prettyText(body: string): string {
  if (body === lastBody) return lastPretty;
  const pretty = prettyJson(body, responseJsonLimits) ?? body;
  lastBody = body;
  lastPretty = pretty;
  return pretty;
}

export function displayText(body: string | null, view: BodyView): string {
  if (body === null) return "";
  return view === "raw" ? body : prettyText(body);
}

export function exceedsDisplay(text: string): boolean {
  return text.length > displayCharacterLimit;
}

// `size` bytes in kilobytes with two decimals, as in "1.50 KB".
export function kilobytes(size: number): string {
  return `${(size / 1024).toFixed(2)} KB`;
}

export function isBadStatus(status: number): boolean {
  return status >= 400;
}

// Seconds since a start, with one decimal, as in "1.3s".
export function elapsedSeconds(milliseconds: number): string {
  return `${(Math.max(0, milliseconds) / 1000).toFixed(1)}s`;
}
