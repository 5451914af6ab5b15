// The native reader refuses a document with a lone surrogate escape or a number that is not
// finite, and a document it refuses can never be saved again. A document leaves the interface
// only through `wellFormedDocument`, which repairs what a bug elsewhere might have let in: a lone
// surrogate becomes U+FFFD and a number that is not finite becomes 0.

const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;
const loneSurrogates = new RegExp(loneSurrogate.source, "g");

export function isWellFormedText(text: string): boolean {
  return !loneSurrogate.test(text);
}

export function toWellFormedText(text: string): string {
  return isWellFormedText(text) ? text : text.replace(loneSurrogates, "\uFFFD");
}

function needsRepair(value: unknown): boolean {
  const pending: unknown[] = [value];
  while (pending.length > 0) {
    const next = pending.pop();
    if (typeof next === "string") {
      if (!isWellFormedText(next)) return true;
    } else if (typeof next === "number") {
      if (!Number.isFinite(next)) return true;
    } else if (Array.isArray(next)) {
      for (const item of next) pending.push(item);
    } else if (next !== null && typeof next === "object") {
      for (const [key, item] of Object.entries(next)) {
        if (!isWellFormedText(key)) return true;
        pending.push(item);
      }
    }
  }
  return false;
}

function repaired(value: unknown): unknown {
  if (typeof value === "string") return toWellFormedText(value);
  if (typeof value === "number") return Number.isFinite(value) ? value : 0;
  if (Array.isArray(value)) return value.map(repaired);
  if (value !== null && typeof value === "object") {
    return Object.fromEntries(
      Object.entries(value).map(([key, item]) => [toWellFormedText(key), repaired(item)]),
    );
  }
  return value;
}

// The document itself when it is well formed (the usual case costs one scan), else a repaired
// copy.
export function wellFormedDocument<T>(document: T): T {
  return needsRepair(document) ? (repaired(document) as T) : document;
}
