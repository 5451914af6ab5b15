// History entries as the History page reads them. The history commands answer untyped JSON; the
// readers here give every member the value an absent or mistyped one stands for.
import { viewedResponse, type ViewedResponse } from "../response/responseRecord";

export interface HistorySummary {
  id: string;
  createdAt: number;
  name: string;
  method: string;
  url: string;
  // null when the send ended without a response.
  status: number | null;
  elapsedMs: number | null;
  error: string | null;
  collectionId: string;
}

export interface StoredPart {
  key: string;
  value: string;
  type: string;
  enabled: boolean;
}

export interface StoredInput {
  method: string;
  url: string;
  headers: [string, string][];
  body: string | null;
  bodyTruncated: boolean;
  timeout: number;
  multipart: StoredPart[];
  filePath: string | null;
  followRedirects: boolean;
}

export interface HistoryEntry extends HistorySummary {
  input: StoredInput;
  // The stored input exactly as the command answered it, for showing.
  rawInput: unknown;
  response: ViewedResponse | null;
}

type Fields = Record<string, unknown>;

const fields = (value: unknown): Fields =>
  value !== null && typeof value === "object" ? (value as Fields) : {};
const text = (value: unknown): string => (typeof value === "string" ? value : "");
const textOrNull = (value: unknown): string | null => (typeof value === "string" ? value : null);
const numberOrNull = (value: unknown): number | null =>
  typeof value === "number" && Number.isFinite(value) ? value : null;
const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

export function readSummary(value: unknown): HistorySummary {
  const record = fields(value);
  return {
    id: text(record.id),
    createdAt: numberOrNull(record.createdAt) ?? 0,
    name: text(record.name),
    method: text(record.method),
    url: text(record.url),
    status: numberOrNull(record.status),
    elapsedMs: numberOrNull(record.elapsedMs),
    error: textOrNull(record.error),
    collectionId: text(record.collectionId),
  };
}

function readPart(value: unknown): StoredPart {
  const part = fields(value);
  return {
    key: text(part.key),
    value: text(part.value),
    type: text(part.type),
    enabled: part.enabled !== false,
  };
}

function readInput(value: unknown): StoredInput {
  const input = fields(value);
  return {
    method: text(input.method),
    url: text(input.url),
    headers: list(input.headers).map((pair) => [text(list(pair)[0]), text(list(pair)[1])]),
    body: textOrNull(input.body),
    bodyTruncated: input.bodyTruncated === true,
    timeout: numberOrNull(input.timeout) ?? 0,
    multipart: list(input.multipart).map(readPart),
    filePath: textOrNull(input.filePath),
    followRedirects: input.followRedirects === true,
  };
}

export function readEntry(value: unknown): HistoryEntry {
  const record = fields(value);
  return {
    ...readSummary(value),
    input: readInput(record.input),
    rawInput: record.input ?? null,
    response: viewedResponse(record.response),
  };
}
