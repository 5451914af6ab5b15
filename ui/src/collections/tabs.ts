// The open request tabs of a workspace: the normal form of the stored lists, and the pin and close
// actions of the tab strip. The lists are workspace data, so each action returns a new document.
import type { Collection, SavedRequest, Workspace } from "../core/workspace";

export type TabAction = "pin" | "unpin" | "close" | "close-others" | "close-right" | "close-all";

// What the tab functions read of a workspace.
export type TabLists = Pick<Workspace, "activeId" | "collections" | "tabs" | "pinnedTabs">;

// One open tab with what the strip shows of it.
export interface OpenTab {
  id: string;
  request: SavedRequest;
  collection: Collection;
  pinned: boolean;
}

// The stored lists are data from a file: anything but an array counts as empty.
function storedList(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

function withoutRepeats<T>(items: Iterable<T>): T[] {
  return [...new Set(items)];
}

interface Normalised {
  open: string[];
  pinned: string[];
}

// The stored tabs then the active request, each once, only those that exist; the pinned ones,
// in their pinned order, go first. A stale pinned id is ignored, not removed.
function normalise(workspace: TabLists): Normalised {
  // Each candidate id, in order of first appearance, with whether it names a request.
  const candidates = new Map<unknown, boolean>();
  for (const id of storedList(workspace.tabs)) candidates.set(id, false);
  candidates.set(workspace.activeId, false);
  for (const collection of workspace.collections) {
    for (const request of collection.requests) {
      if (candidates.has(request.id)) candidates.set(request.id, true);
    }
  }
  const pinned = withoutRepeats(storedList(workspace.pinnedTabs)).filter(
    (id): id is string => candidates.get(id) === true,
  );
  const isPinned = new Set<unknown>(pinned);
  const open = [...pinned];
  for (const [id, exists] of candidates) if (exists && !isPinned.has(id)) open.push(id as string);
  return { open, pinned };
}

export function openTabs(workspace: TabLists): string[] {
  return normalise(workspace).open;
}

// The open tabs in strip order with their requests and collections; the first request of an id
// wins.
export function openTabEntries(workspace: TabLists): OpenTab[] {
  const { open, pinned } = normalise(workspace);
  const isOpen = new Set(open);
  const isPinned = new Set(pinned);
  const found = new Map<string, OpenTab>();
  for (const collection of workspace.collections) {
    for (const request of collection.requests) {
      if (isOpen.has(request.id) && !found.has(request.id)) {
        found.set(request.id, {
          id: request.id,
          request,
          collection,
          pinned: isPinned.has(request.id),
        });
      }
    }
  }
  return open.map((id) => found.get(id)!);
}

// The stored `tabs` in normal form; the same document when they already are (compared as JSON),
// so that the store sees no change.
export function normaliseTabs<W extends TabLists>(workspace: W): W {
  const open = openTabs(workspace);
  return JSON.stringify(open) === JSON.stringify(workspace.tabs)
    ? workspace
    : { ...workspace, tabs: open };
}

function closing({ open, pinned }: Normalised, id: string, action: TabAction): string[] {
  const at = open.indexOf(id);
  if (at < 0) return [];
  const isPinned = new Set(pinned);
  const unpinned = (tab: string) => !isPinned.has(tab);
  switch (action) {
    case "close":
      return [id];
    case "close-others":
      return open.filter((tab) => tab !== id && unpinned(tab));
    case "close-right":
      return open.slice(at + 1).filter(unpinned);
    case "close-all":
      return open.filter(unpinned);
    default:
      return [];
  }
}

// The tabs an action on the tab would close: a plain close closes even a pinned tab, the others
// never close pinned ones. Empty when the tab is not open or the action closes nothing.
export function tabsToClose(workspace: TabLists, id: string, action: TabAction): string[] {
  return closing(normalise(workspace), id, action);
}

// Pinning moves the tab to the end of the pinned group, unpinning to the head of the others.
function pin<W extends TabLists>(workspace: W, lists: Normalised, id: string, on: boolean): W {
  const pinned = on ? withoutRepeats([...lists.pinned, id]) : lists.pinned.filter((t) => t !== id);
  const tabs = withoutRepeats([...pinned, ...(on ? [] : [id]), ...lists.open]);
  return { ...workspace, tabs, pinnedTabs: pinned };
}

// After a close the active request stays when still open; else the tab acted on when it stayed;
// else its nearest remaining neighbour to the left; else the first remaining tab; else none.
function nextActive(workspace: TabLists, lists: Normalised, id: string, left: string[]): string {
  const remains = new Set(left);
  if (remains.has(workspace.activeId)) return workspace.activeId;
  if (remains.has(id)) return id;
  const before = lists.open.slice(0, lists.open.indexOf(id)).reverse();
  return before.find((tab) => remains.has(tab)) ?? left[0] ?? "";
}

export function tabAction<W extends TabLists>(workspace: W, id: string, action: TabAction): W {
  const lists = normalise(workspace);
  if (!lists.open.includes(id)) return workspace;
  if (action === "pin" || action === "unpin") return pin(workspace, lists, id, action === "pin");
  const closed = new Set(closing(lists, id, action));
  const tabs = lists.open.filter((tab) => !closed.has(tab));
  return {
    ...workspace,
    tabs,
    pinnedTabs: lists.pinned.filter((tab) => !closed.has(tab)),
    activeId: nextActive(workspace, lists, id, tabs),
  };
}

export function closeTab<W extends TabLists>(workspace: W, id: string): W {
  return tabAction(workspace, id, "close");
}
