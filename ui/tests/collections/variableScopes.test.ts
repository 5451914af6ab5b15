import { describe, expect, it } from "vitest";
import { keepOnlyReference } from "../../src/collections/variableRows";
import {
  addEnvironment,
  initialScope,
  removeEnvironment,
  scopeRows,
  scopeSuggestions,
  shownScope,
  updateScopeRows,
} from "../../src/collections/variableScopes";
import type { KeyValueRow, Workspace } from "../../src/core/workspace";
import { collection } from "../support/workspaceRecords";

const row = (id: string, key: string, extra: Partial<KeyValueRow> = {}): KeyValueRow => ({
  id,
  key,
  value: id,
  enabled: true,
  ...extra,
});

const workspace = (): Workspace => ({
  version: 1,
  activeId: "",
  variables: [row("g1", "host"), row("g2", "off", { enabled: false })],
  collections: [
    collection("c", "C", {
      variables: [row("c1", "host"), row("c2", "token", { value: "", secretRef: "zintu.var.t" })],
      environments: [
        { id: "dev", name: "Dev", variables: [row("d1", "user")] },
        { id: "prod", name: "Prod", variables: [] },
      ],
      activeEnvironmentId: "prod",
    }),
  ],
});

const only = (w: Workspace) => w.collections[0];

describe("the edited list", () => {
  it.each([
    ["global", ["g1", "g2"]],
    ["collection", ["c1", "c2"]],
    ["dev", ["d1"]],
    ["missing", []],
  ])("scope %s shows its rows", (scope, ids) => {
    const w = workspace();
    expect(scopeRows(w, only(w), scope).map((r) => r.id)).toEqual(ids);
  });

  it.each([
    ["global", (w: Workspace) => w.variables],
    ["collection", (w: Workspace) => only(w).variables],
    ["dev", (w: Workspace) => only(w).environments![0].variables],
  ])("an edit of scope %s lands in that list", (scope, list) => {
    const after = updateScopeRows(workspace(), "c", scope, (rows) => rows.slice(0, 0));
    expect(list(after)).toEqual([]);
  });

  it.each([
    ["an environment that is gone", "c", "gone"],
    ["a collection that is gone", "gone", "collection"],
  ])("an edit of %s is dropped", (_, collectionId, scope) => {
    const before = workspace();
    expect(updateScopeRows(before, collectionId, scope, () => [])).toBe(before);
  });

  it("a row removed before its keychain move ends stays removed", () => {
    expect(keepOnlyReference([row("a", "k")], "b", "zintu.var.x")).toEqual([row("a", "k")]);
  });

  it("starts on the active environment, else on the collection's defaults", () => {
    const w = workspace();
    expect(initialScope(only(w))).toBe("prod");
    expect(initialScope({ ...only(w), activeEnvironmentId: undefined })).toBe("collection");
    expect(shownScope(only(w), "gone")).toBe("collection");
  });
});

describe("environments", () => {
  it("a new environment becomes the active one", () => {
    const added = addEnvironment(workspace(), "c", { id: "qa", name: "QA", variables: [] });
    expect(only(added).activeEnvironmentId).toBe("qa");
    expect(only(added).environments!.map((e) => e.id)).toEqual(["dev", "prod", "qa"]);
  });

  it("removing the active environment leaves no active id", () => {
    const removed = only(removeEnvironment(workspace(), "c", "prod"));
    expect(removed).not.toHaveProperty("activeEnvironmentId");
    expect(removed.environments!.map((e) => e.id)).toEqual(["dev"]);
  });

  it("removing another environment keeps the active one", () => {
    expect(only(removeEnvironment(workspace(), "c", "dev")).activeEnvironmentId).toBe("prod");
  });
});

describe("suggestions", () => {
  it.each([
    ["global", [{ key: "host", secret: false }]],
    [
      "collection",
      [
        { key: "host", secret: false },
        { key: "token", secret: true },
      ],
    ],
    [
      "dev",
      [
        { key: "host", secret: false },
        { key: "token", secret: true },
        { key: "user", secret: false },
      ],
    ],
  ])("for scope %s", (scope, expected) => {
    const w = workspace();
    expect(scopeSuggestions(w, only(w), scope)).toEqual(expected);
  });
});
