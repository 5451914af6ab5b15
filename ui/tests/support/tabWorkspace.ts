// A workspace of three requests in one collection with the given open and pinned tabs, for the
// tab strip's tests in jsdom and in the browser.
import type { Workspace } from "../../src/core/workspace";
import { collection, savedRequest } from "./workspaceRecords";

export function tabWorkspace(
  tabs: string[],
  activeId: string,
  pinnedTabs: string[] = [],
): Workspace {
  return {
    version: 1,
    activeId,
    collections: [
      collection("one", "Bir", {
        requests: [
          savedRequest("a", "Kullanıcılar"),
          savedRequest("b", "Sipariş oluştur", "POST"),
          savedRequest("c", "Sil", "DELETE"),
        ],
      }),
    ],
    tabs,
    pinnedTabs,
  };
}
