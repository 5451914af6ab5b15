// A recorded history for the History page tests: entries newest first, served page by page.
// Each list call waits until the test answers it, so answers can arrive in any order.
import { vi } from "vitest";
import { historyPageSize } from "../../src/history/historyPaging";

export interface StoredEntry {
  id: string;
  name: string;
  method: string;
  url: string;
  status: number | null;
  elapsedMs: number | null;
  error: string | null;
  collectionId: string;
  createdAt: number;
  input: Record<string, unknown>;
  response: Record<string, unknown> | null;
}

export function storedEntry(index: number, extra: Partial<StoredEntry> = {}): StoredEntry {
  return {
    id: `e${index}`,
    name: `Request ${index}`,
    method: "GET",
    url: `https://api.test/items/${index}`,
    status: 200,
    elapsedMs: 10 + index,
    error: null,
    collectionId: index % 2 === 0 ? "c-even" : "c-odd",
    createdAt: 1_700_000_000_000 - index * 1000,
    input: {
      method: "GET",
      url: `https://api.test/items/${index}`,
      headers: [["accept", "application/json"]],
      body: null,
      bodyTruncated: false,
      timeout: 30,
      multipart: [],
      filePath: null,
      followRedirects: false,
      cookieMode: "off",
    },
    response: {
      status: 200,
      statusText: "OK",
      headers: [["content-type", "application/json"]],
      body: `{"item":${index}}`,
      elapsedMs: 10 + index,
      size: 12,
      truncated: false,
      url: `https://api.test/items/${index}`,
      binary: false,
      contentType: "application/json",
    },
    ...extra,
  };
}

interface PendingList {
  offset: number;
  collectionId: string | null | undefined;
  answer(): Promise<void>;
  fail(text: string): Promise<void>;
}

export class FakeHistory {
  entries: StoredEntry[];
  pending: PendingList[] = [];
  readFailure: string | null = null;
  clearFailure: string | null = null;

  constructor(count: number) {
    this.entries = Array.from({ length: count }, (_, i) => storedEntry(i));
  }

  summaries(offset: number, collectionId: string | null | undefined) {
    return this.entries
      .filter((entry) => !collectionId || entry.collectionId === collectionId)
      .slice(offset, offset + historyPageSize)
      .map((entry) => {
        const summary: Record<string, unknown> = { ...entry };
        delete summary.input;
        delete summary.response;
        return summary;
      });
  }

  // Wires the command mocks to this history.
  install(commands: {
    listHistory: (...args: never[]) => unknown;
    readHistory: (...args: never[]) => unknown;
    clearHistory: (...args: never[]) => unknown;
  }): void {
    vi.mocked(commands.listHistory).mockImplementation(
      (offset = 0, collectionId?: string | null) =>
        new Promise((resolve, reject) => {
          // The answer reflects the history as it is when it is given.
          this.pending.push({
            offset,
            collectionId,
            answer: async () => resolve(this.summaries(offset, collectionId) as never),
            fail: async (text) => reject(text),
          });
        }) as never,
    );
    vi.mocked(commands.readHistory).mockImplementation((async (id: string) => {
      if (this.readFailure !== null) throw this.readFailure;
      const found = this.entries.find((entry) => entry.id === id);
      if (!found) throw "Geçmiş kaydı bulunamadı.";
      return found;
    }) as never);
    vi.mocked(commands.clearHistory).mockImplementation((async () => {
      if (this.clearFailure !== null) throw this.clearFailure;
      this.entries = [];
      return null;
    }) as never);
  }

  // Takes the oldest unanswered list call.
  next(): PendingList {
    const call = this.pending.shift();
    if (!call) throw new Error("no list call is waiting");
    return call;
  }

  // Takes the newest unanswered list call and drops the older ones unanswered.
  latest(): PendingList {
    const call = this.pending.pop();
    if (!call) throw new Error("no list call is waiting");
    return call;
  }
}
