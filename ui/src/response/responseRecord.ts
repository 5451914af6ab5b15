// The response of one exchange as the viewer reads it, and the report of the response bindings
// that ran on it. The command layer hands responses over untyped; `viewedResponse` reads one,
// giving every member the value an absent or mistyped one stands for.
export interface ViewedResponse {
  status: number;
  statusText: string;
  headers: [string, string][];
  body: string;
  elapsedMs: number;
  size: number;
  truncated: boolean;
  url: string;
  historyWarning?: string;
  binary: boolean;
  bodyBase64?: string;
  contentType: string;
}

export interface BindingUpdate {
  variable: string;
  value: string;
}

export interface BindingReport {
  updates: BindingUpdate[];
  warnings: string[];
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");
const count = (value: unknown): number =>
  typeof value === "number" && Number.isFinite(value) ? value : 0;

function headerPairs(value: unknown): [string, string][] {
  if (!Array.isArray(value)) return [];
  return value
    .filter((pair): pair is unknown[] => Array.isArray(pair))
    .map((pair) => [text(pair[0]), text(pair[1])]);
}

export function viewedResponse(value: unknown): ViewedResponse | null {
  if (value === null || typeof value !== "object") return null;
  const record = value as Record<string, unknown>;
  const response: ViewedResponse = {
    status: count(record.status),
    statusText: text(record.statusText),
    headers: headerPairs(record.headers),
    body: text(record.body),
    elapsedMs: count(record.elapsedMs),
    size: count(record.size),
    truncated: record.truncated === true,
    url: text(record.url),
    binary: record.binary === true,
    contentType: text(record.contentType),
  };
  if (typeof record.historyWarning === "string") response.historyWarning = record.historyWarning;
  if (typeof record.bodyBase64 === "string") response.bodyBase64 = record.bodyBase64;
  return response;
}
