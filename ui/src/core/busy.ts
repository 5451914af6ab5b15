// The one register of unfinished work that an automatic update must wait for: native calls still
// running (a count) and components holding an open edit or interaction (a set of drafts).
export type DraftToken = symbol;

let busyCount = 0;
const drafts = new Set<DraftToken>();

export async function withBusy<T>(operation: () => Promise<T>): Promise<T> {
  busyCount += 1;
  try {
    return await operation();
  } finally {
    busyCount -= 1;
  }
}

export function isBusy(): boolean {
  return busyCount > 0 || drafts.size > 0;
}

export function newDraftToken(): DraftToken {
  return Symbol("draft");
}

export function holdDraft(token: DraftToken): void {
  drafts.add(token);
}

export function releaseDraft(token: DraftToken): void {
  drafts.delete(token);
}
