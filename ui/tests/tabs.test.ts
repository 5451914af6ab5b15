import { describe, expect, it } from "vitest";
import {
  closeTab,
  normaliseTabs,
  openTabEntries,
  openTabs,
  tabAction,
  tabsToClose,
  type TabAction,
} from "../src/collections/tabs";
import type { Workspace } from "../src/core/workspace";
import { collection, savedRequest } from "./support/workspaceRecords";

// Requests "a" to "d" in one collection and "e" in another; anything else names no request.
function workspace(lists: { tabs?: unknown; pinnedTabs?: unknown; activeId?: string }): Workspace {
  return {
    version: 1,
    activeId: lists.activeId ?? "",
    collections: [
      collection("one", "Bir", {
        requests: ["a", "b", "c", "d"].map((id) => savedRequest(id, id)),
      }),
      collection("two", "İki", { requests: [savedRequest("e", "e", "POST")] }),
    ],
    tabs: lists.tabs as string[] | undefined,
    pinnedTabs: lists.pinnedTabs as string[] | undefined,
  };
}

describe("openTabs", () => {
  it.each<[string, Parameters<typeof workspace>[0], string[]]>([
    [
      "pinned first, the active request last",
      { tabs: ["a", "b"], pinnedTabs: ["b"], activeId: "c" },
      ["b", "a", "c"],
    ],
    [
      "the active request already open keeps its place",
      { tabs: ["a", "b", "c"], activeId: "b" },
      ["a", "b", "c"],
    ],
    ["repeats keep their first place", { tabs: ["b", "a", "b"], activeId: "a" }, ["b", "a"]],
    ["ids of no request are dropped", { tabs: ["a", "gone", "e"], activeId: "lost" }, ["a", "e"]],
    [
      "a stale pinned id is ignored",
      { tabs: ["a", "b"], pinnedTabs: ["gone", "b"], activeId: "a" },
      ["b", "a"],
    ],
    [
      "a pinned id that is not open is ignored",
      { tabs: ["a"], pinnedTabs: ["c"], activeId: "a" },
      ["a"],
    ],
    [
      "pinned order is the pinned list's",
      { tabs: ["a", "b", "c"], pinnedTabs: ["c", "a", "c"], activeId: "b" },
      ["c", "a", "b"],
    ],
    [
      "lists that are not arrays count as empty",
      { tabs: "a", pinnedTabs: { 0: "a" }, activeId: "a" },
      ["a"],
    ],
    ["entries that are not ids are dropped", { tabs: [1, null, "b"], activeId: "" }, ["b"]],
    ["nothing open and nothing active", { activeId: "" }, []],
  ])("%s", (_, lists, expected) => {
    expect(openTabs(workspace(lists))).toEqual(expected);
  });

  it("gives the request and collection of each tab", () => {
    const entries = openTabEntries(
      workspace({ tabs: ["e", "a"], pinnedTabs: ["a"], activeId: "a" }),
    );
    expect(
      entries.map(({ id, request, collection, pinned }) => [
        id,
        request.method,
        collection.name,
        pinned,
      ]),
    ).toEqual([
      ["a", "GET", "Bir", true],
      ["e", "POST", "İki", false],
    ]);
  });
});

describe("normaliseTabs", () => {
  it("writes the normal form when the stored list differs", () => {
    const next = normaliseTabs(workspace({ tabs: ["a", "gone"], activeId: "b" }));
    expect(next.tabs).toEqual(["a", "b"]);
  });

  it("returns the same document when the stored list is already normal, stale pins and all", () => {
    const current = workspace({ tabs: ["b", "a"], pinnedTabs: ["gone", "b"], activeId: "a" });
    expect(normaliseTabs(current)).toBe(current);
  });
});

describe("tabsToClose", () => {
  // Open: "a" and "b" pinned, then "c", "d", "e".
  const open = workspace({
    tabs: ["a", "b", "c", "d", "e"],
    pinnedTabs: ["a", "b"],
    activeId: "c",
  });

  it.each<[string, TabAction, string[]]>([
    ["a", "close", ["a"]],
    ["c", "close", ["c"]],
    ["c", "close-others", ["d", "e"]],
    ["a", "close-others", ["c", "d", "e"]],
    ["d", "close-right", ["e"]],
    ["a", "close-right", ["c", "d", "e"]],
    ["e", "close-right", []],
    ["b", "close-all", ["c", "d", "e"]],
    ["c", "pin", []],
    ["gone", "close", []],
  ])("%s %s", (id, action, expected) => {
    expect(tabsToClose(open, id, action)).toEqual(expected);
  });

  it("closes nothing but the tab itself while only pinned tabs are open", () => {
    const pinnedOnly = workspace({ tabs: ["a", "b"], pinnedTabs: ["a", "b"], activeId: "a" });
    expect(tabsToClose(pinnedOnly, "a", "close-all")).toEqual([]);
    expect(tabsToClose(pinnedOnly, "a", "close-others")).toEqual([]);
    expect(tabsToClose(pinnedOnly, "a", "close")).toEqual(["a"]);
  });
});

describe("tabAction", () => {
  const lists = (w: Workspace) => ({
    tabs: w.tabs,
    pinnedTabs: w.pinnedTabs,
    activeId: w.activeId,
  });

  it.each<[string, Parameters<typeof workspace>[0], string, TabAction, ReturnType<typeof lists>]>([
    [
      "pinning moves the tab to the end of the pinned group",
      { tabs: ["a", "b", "c"], pinnedTabs: ["a"], activeId: "b" },
      "c",
      "pin",
      { tabs: ["a", "c", "b"], pinnedTabs: ["a", "c"], activeId: "b" },
    ],
    [
      "unpinning moves the tab to the head of the others",
      { tabs: ["a", "c", "b"], pinnedTabs: ["a", "c"], activeId: "b" },
      "a",
      "unpin",
      { tabs: ["c", "a", "b"], pinnedTabs: ["c"], activeId: "b" },
    ],
    [
      "pinning drops stale pinned ids",
      { tabs: ["a", "b"], pinnedTabs: ["gone"], activeId: "a" },
      "b",
      "pin",
      { tabs: ["b", "a"], pinnedTabs: ["b"], activeId: "a" },
    ],
    [
      "closing the active tab picks its left neighbour",
      { tabs: ["a", "b", "c"], activeId: "b" },
      "b",
      "close",
      { tabs: ["a", "c"], pinnedTabs: [], activeId: "a" },
    ],
    [
      "closing the active first tab picks the new first",
      { tabs: ["a", "b", "c"], activeId: "a" },
      "a",
      "close",
      { tabs: ["b", "c"], pinnedTabs: [], activeId: "b" },
    ],
    [
      "closing another tab keeps the active one",
      { tabs: ["a", "b", "c"], activeId: "c" },
      "a",
      "close",
      { tabs: ["b", "c"], pinnedTabs: [], activeId: "c" },
    ],
    [
      "closing a pinned tab unpins it",
      { tabs: ["a", "b"], pinnedTabs: ["a"], activeId: "a" },
      "a",
      "close",
      { tabs: ["b"], pinnedTabs: [], activeId: "b" },
    ],
    [
      "closing the last tab leaves no request active",
      { tabs: ["a"], activeId: "a" },
      "a",
      "close",
      { tabs: [], pinnedTabs: [], activeId: "" },
    ],
    [
      "closing others makes the tab acted on active",
      { tabs: ["a", "b", "c"], pinnedTabs: ["a"], activeId: "c" },
      "b",
      "close-others",
      { tabs: ["a", "b"], pinnedTabs: ["a"], activeId: "b" },
    ],
    [
      "closing to the right keeps the active tab on the left",
      { tabs: ["a", "b", "c", "d"], activeId: "a" },
      "b",
      "close-right",
      { tabs: ["a", "b"], pinnedTabs: [], activeId: "a" },
    ],
    [
      "closing all unpinned from an unpinned tab falls back to its nearest left pinned tab",
      { tabs: ["a", "b", "c", "d"], pinnedTabs: ["a", "b"], activeId: "d" },
      "c",
      "close-all",
      { tabs: ["a", "b"], pinnedTabs: ["a", "b"], activeId: "b" },
    ],
    [
      "the nearest remaining tab to the left skips closed ones",
      { tabs: ["a", "b", "c", "d"], pinnedTabs: ["a"], activeId: "c" },
      "d",
      "close-all",
      { tabs: ["a"], pinnedTabs: ["a"], activeId: "a" },
    ],
  ])("%s", (_, before, id, action, expected) => {
    expect(lists(tabAction(workspace(before), id, action))).toEqual(expected);
  });

  it.each<[string, string]>([
    ["an id that is not open", "d"],
    ["an id of no request", "gone"],
  ])("leaves the workspace unchanged for %s", (_, id) => {
    const current = workspace({ tabs: ["a", "b"], activeId: "a" });
    expect(tabAction(current, id, "close")).toBe(current);
    expect(tabAction(current, id, "pin")).toBe(current);
  });

  it("closeTab is the plain close", () => {
    const current = workspace({ tabs: ["a", "b", "c"], pinnedTabs: ["c"], activeId: "b" });
    expect(closeTab(current, "c")).toEqual(tabAction(current, "c", "close"));
    expect(closeTab(current, "c").pinnedTabs).toEqual([]);
  });

  it("leaves the workspace's other fields alone", () => {
    const current = workspace({ tabs: ["a", "b"], activeId: "a" });
    const next = tabAction(current, "b", "close");
    expect(next.collections).toBe(current.collections);
    expect(next.version).toBe(1);
  });
});
