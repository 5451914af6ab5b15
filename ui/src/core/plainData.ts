// Reading values of unknown shape (parsed JSON, stored documents, native replies).

// A JSON object: not null, not an array.
export function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}
