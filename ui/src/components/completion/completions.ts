// What a field offers to complete at its caret: variables after "{{", else header names or the
// caller's suggestions for the whole value.
import { translate } from "../../core/i18n";
import { foldText } from "../../core/textFold";

export interface VariableSuggestion {
  key: string;
  detail?: string;
  secret: boolean;
}

export interface CompletionEntry {
  label: string;
  detail: string;
  // Replaces the value's range start..end.
  insert: string;
  start: number;
  end: number;
}

export const variableLimit = 30;
export const suggestionLimit = 12;

export const commonHeaderNames: readonly string[] = [
  "Accept",
  "Accept-Charset",
  "Accept-Encoding",
  "Accept-Language",
  "Authorization",
  "Cache-Control",
  "Content-Disposition",
  "Content-Encoding",
  "Content-Language",
  "Content-Length",
  "Content-Type",
  "Cookie",
  "Date",
  "ETag",
  "Expect",
  "Forwarded",
  "Host",
  "Idempotency-Key",
  "If-Match",
  "If-Modified-Since",
  "If-None-Match",
  "If-Range",
  "If-Unmodified-Since",
  "Last-Modified",
  "Origin",
  "Pragma",
  "Range",
  "Referer",
  "User-Agent",
  "X-API-Key",
  "X-Correlation-ID",
  "X-Request-ID",
  "X-Requested-With",
];

const mediaTypes: readonly string[] = [
  "application/json",
  "application/xml",
  "text/plain",
  "text/html",
  "application/x-www-form-urlencoded",
  "multipart/form-data",
  "application/octet-stream",
];

const headerValues: ReadonlyMap<string, readonly string[]> = new Map([
  ["content-type", mediaTypes],
  ["accept", mediaTypes],
  ["cache-control", ["no-cache", "no-store", "max-age=0", "private", "public"]],
  ["accept-encoding", ["gzip", "br", "deflate", "gzip, deflate, br", "identity"]],
]);

export function headerValueSuggestions(name: string): readonly string[] {
  return headerValues.get(name.toLowerCase()) ?? [];
}

// The typed part is found by a scan that looks at one character at a time, and the rest of a name
// by one run of a single character class: both stay linear however long the text is.
const typedStop = /[\s{}]/;
const nameRun = /[\p{L}\p{Nd}_.$:~/-]*/uy;

// The start of the "{{" that opens the reference being typed before the caret, or -1. The typed
// part after it holds neither braces nor white space.
export function referenceStart(value: string, caret: number): number {
  let i = caret;
  while (i > 0 && !typedStop.test(value[i - 1])) i -= 1;
  return i >= 2 && value[i - 1] === "{" && value[i - 2] === "{" ? i - 2 : -1;
}

// Where the replacement of a reference ends: past the rest of a name after the caret and one or
// two closing braces, when the name is closed; otherwise at the caret.
function referenceEnd(value: string, caret: number): number {
  nameRun.lastIndex = caret;
  nameRun.exec(value);
  const i = nameRun.lastIndex;
  if (value[i] !== "}") return caret;
  return value[i + 1] === "}" ? i + 2 : i + 1;
}

function variableEntries(
  value: string,
  caret: number,
  start: number,
  variables: readonly VariableSuggestion[],
): CompletionEntry[] {
  const typed = foldText(value.slice(start + 2, caret));
  const end = referenceEnd(value, caret);
  const entries: CompletionEntry[] = [];
  for (const variable of variables) {
    if (variable.key === "" || !foldText(variable.key).includes(typed)) continue;
    entries.push({
      label: variable.key,
      detail: variable.detail || translate(variable.secret ? "Gizli değişken" : "Değişken"),
      insert: `{{${variable.key}}}`,
      start,
      end,
    });
    if (entries.length === variableLimit) break;
  }
  return entries;
}

export function completionsAt(
  value: string,
  caret: number,
  variables: readonly VariableSuggestion[],
  headers = false,
  suggestions?: readonly string[],
): CompletionEntry[] {
  const start = referenceStart(value, caret);
  if (start >= 0) return variableEntries(value, caret, start, variables);
  if ((!headers && !suggestions) || value.trim() === "") return [];
  const whole = foldText(value);
  const detail = headers ? "HTTP header" : translate("Öneri");
  const entries: CompletionEntry[] = [];
  for (const candidate of headers ? commonHeaderNames : suggestions!) {
    const folded = foldText(candidate);
    if (!folded.startsWith(whole) || folded === whole) continue;
    entries.push({ label: candidate, detail, insert: candidate, start: 0, end: value.length });
    if (entries.length === suggestionLimit) break;
  }
  return entries;
}
