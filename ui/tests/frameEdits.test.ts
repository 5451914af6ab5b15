import { afterEach, describe, expect, it } from "vitest";
import { addCollection, collectionSettingsView } from "../src/app/frame/frameEdits";
import { setInterfaceLanguage, type Language } from "../src/core/i18n";
import type { Workspace } from "../src/core/workspace";
import { collection, savedRequest } from "./support/workspaceRecords";

afterEach(() => setInterfaceLanguage("tr"));

// "b" is active: its collection is the active one, though it is not the first.
const workspace: Workspace = {
  version: 1,
  activeId: "b",
  collections: [
    collection("c1", "Shop", { requests: [savedRequest("a", "Orders")] }),
    collection("c2", "Billing", { requests: [savedRequest("b", "Invoices")] }),
  ],
};

describe("the collection settings' view of their target", () => {
  it.each<[string, Workspace, { collectionId: string; scope: string }, string | undefined, string]>(
    [
      [
        "its own collection at its scope",
        workspace,
        { collectionId: "c1", scope: "A / B" },
        "Shop",
        "A / B",
      ],
      [
        "the active collection at its root once its own is gone",
        workspace,
        { collectionId: "gone", scope: "A" },
        "Billing",
        "",
      ],
      [
        "nothing in a workspace without collections",
        { ...workspace, collections: [] },
        { collectionId: "c1", scope: "A" },
        undefined,
        "",
      ],
    ],
  )("shows %s", (_, document, target, name, scope) => {
    const view = collectionSettingsView(document, target);
    expect([view.collection?.name, view.scope]).toEqual([name, scope]);
  });
});

describe("a collection added from the sidebar", () => {
  it.each<[Language, string]>([
    ["tr", "Koleksiyon 3"],
    ["en", "Collection 3"],
  ])("is named in %s with the new number of collections", (language, name) => {
    setInterfaceLanguage(language);
    const next = addCollection(workspace);
    expect(next.collections.map((added) => added.name)).toEqual(["Shop", "Billing", name]);
    expect(next.activeId).toBe(next.collections[2].requests[0].id);
  });
});
