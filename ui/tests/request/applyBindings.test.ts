import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { Collection, KeyValueRow, Workspace } from "../../src/core/workspace";
import { collection } from "../support/workspaceRecords";
import { binding, jsonResponse } from "./bindingFixtures";
import { bindingHarness } from "./heldStore";

beforeEach(() => setInterfaceLanguage("tr"));

const row = (id: string, key: string, extra: Partial<KeyValueRow> = {}): KeyValueRow => ({
  id,
  key,
  value: "",
  enabled: true,
  ...extra,
});

const workspaceOf = (extra: Partial<Collection> = {}): Workspace => ({
  version: 1,
  activeId: "",
  collections: [collection("c", "C", extra), collection("other", "Other")],
});

const only = (workspace: Workspace) => workspace.collections[0];
const envRows = (workspace: Workspace, id = "e") =>
  only(workspace).environments?.find((environment) => environment.id === id)?.variables;

const response = jsonResponse('{"token":"T-1","user":{"id":7},"nothing":null}');
const plain = { secret: false } as const;
const removed = "Atama hedefi kaldırılmış; değişkenler güncellenmedi.";

describe("where a binding writes", () => {
  const start = () =>
    workspaceOf({
      variables: [row("cv", "token", { value: "collection" })],
      environments: [{ id: "e", name: "Dev", variables: [row("ev", "token", { value: "env" })] }],
    });

  it("writes into the given environment and never into the collection", async () => {
    const { holder, apply } = bindingHarness(start());
    const report = await apply(response, [binding("token", "/token", plain)], "c", "e");
    expect(report).toEqual({ updates: [{ variable: "token", value: "T-1" }], warnings: [] });
    expect(envRows(holder.workspace)).toEqual([row("ev", "token", { value: "T-1" })]);
    expect(only(holder.workspace).variables).toEqual(start().collections[0].variables);
  });

  it.each([undefined, null])(
    "writes into the collection without an environment (%s)",
    async (id) => {
      const { holder, apply } = bindingHarness(start());
      await apply(response, [binding("token", "/token", plain)], "c", id);
      expect(only(holder.workspace).variables).toEqual([row("cv", "token", { value: "T-1" })]);
      expect(envRows(holder.workspace)).toEqual(envRows(start()));
    },
  );

  it.each([
    ["an environment", "c", "gone"],
    ["a collection", "gone", null],
  ])("reports %s that no longer exists and writes nothing", async (_, collectionId, envId) => {
    const { holder, store, apply } = bindingHarness(start());
    const report = await apply(response, [binding("token", "/token")], collectionId, envId);
    expect(report).toEqual({ updates: [], warnings: [removed] });
    expect(holder.changes).toBe(0);
    expect(store.writes).toEqual([]);
  });

  it("changes nothing on a failed binding source, and only warns", async () => {
    const { holder, apply } = bindingHarness(start());
    const report = await apply(
      jsonResponse('{"token":"x"}', { status: 404 }),
      [binding("token", "/token")],
      "c",
      "e",
    );
    expect(report.updates).toEqual([]);
    expect(report.warnings).toEqual([
      "Değişken atamak için başarılı (2xx) bir yanıt gerekir. Mevcut değişkenler korunuyor.",
    ]);
    expect(holder.changes).toBe(0);
  });

  it("does nothing at all for a request without enabled bindings", async () => {
    const { holder, apply } = bindingHarness(start());
    const report = await apply(response, undefined, "gone", null);
    expect(report).toEqual({ updates: [], warnings: [] });
    expect(holder.changes).toBe(0);
  });
});

describe("the row a binding writes", () => {
  it.each([
    [
      "the last enabled row with the key, the one resolution uses",
      [
        row("a", "token", { enabled: false, value: "0" }),
        row("b", "token", { value: "1" }),
        row("c", "token", { value: "2" }),
        row("d", "token", { enabled: false, value: "3" }),
      ],
      [
        row("a", "token", { enabled: false, value: "0" }),
        row("b", "token", { value: "1" }),
        row("c", "token", { value: "T-1" }),
        row("d", "token", { enabled: false, value: "3" }),
      ],
    ],
    [
      "the first row with the key, enabled, when none is enabled",
      [row("a", "token", { enabled: false, value: "0" }), row("b", "token", { enabled: false })],
      [row("a", "token", { value: "T-1" }), row("b", "token", { enabled: false })],
    ],
    [
      "a row stored without an id, which gets one and keeps its place",
      [{ key: "token", value: "0", enabled: true } as KeyValueRow, row("x", "other")],
      [row("new-1", "token", { value: "T-1" }), row("x", "other")],
    ],
    [
      "a new row at the end when no row has the key",
      [row("x", "other", { value: "o" }), row("y", "Token", { value: "case differs" })],
      [
        row("x", "other", { value: "o" }),
        row("y", "Token", { value: "case differs" }),
        row("new-1", "token", { value: "T-1" }),
      ],
    ],
  ])("%s", async (_, before, after) => {
    const { holder, apply } = bindingHarness(workspaceOf({ variables: before }));
    await apply(response, [binding("token", "/token", plain)], "c", null);
    expect(only(holder.workspace).variables).toEqual(after);
  });

  it("writes every update of one response in one change", async () => {
    const { holder, apply } = bindingHarness(workspaceOf({ variables: [row("u", "user")] }));
    const report = await apply(
      response,
      [binding("token", "/token", plain), binding("user", "/user/id", plain)],
      "c",
      null,
    );
    expect(report.updates).toHaveLength(2);
    expect(holder.changes).toBe(1);
    expect(only(holder.workspace).variables).toEqual([
      row("u", "user", { value: "7" }),
      row("new-1", "token", { value: "T-1" }),
    ]);
  });
});

describe("secret bindings", () => {
  it.each([
    ["absent secret flag", {}],
    ["secret true", { secret: true }],
  ])("store the value under a new reference (%s)", async (_, flag) => {
    const { holder, store, apply } = bindingHarness(
      workspaceOf({ variables: [row("t", "token")] }),
    );
    const report = await apply(response, [binding("token", "/token", flag)], "c", null);
    expect(report.updates).toEqual([{ variable: "token", value: "T-1" }]);
    expect(store.items).toEqual(new Map([["zintu.var.new-1", "T-1"]]));
    expect(only(holder.workspace).variables).toEqual([
      row("t", "token", { value: "", secretRef: "zintu.var.new-1" }),
    ]);
  });

  it("keep a variable already in the store there, even for a plain binding", async () => {
    const variables = [
      row("first", "token", { secretRef: "zintu.var.first" }),
      row("last", "token", { secretRef: "zintu.var.last" }),
    ];
    const { holder, store, apply } = bindingHarness(workspaceOf({ variables }));
    await apply(response, [binding("token", "/token", plain)], "c", null);
    expect(store.writes).toEqual([["zintu.var.last", "T-1"]]);
    expect(only(holder.workspace).variables).toEqual(variables);
  });

  it("replace a plain value by a reference, with nothing of the value left in the row", async () => {
    const variables = [row("t", "token", { value: "old" })];
    const { holder, apply } = bindingHarness(workspaceOf({ variables }));
    await apply(response, [binding("token", "/token")], "c", null);
    expect(JSON.stringify(holder.workspace)).not.toContain("T-1");
    expect(only(holder.workspace).variables[0]).toEqual(
      row("t", "token", { secretRef: "zintu.var.new-1" }),
    );
  });

  it("skip only the variable whose store write fails", async () => {
    const { holder, store, apply } = bindingHarness(workspaceOf());
    store.failing.set("zintu.var.new-1", "Keyring locked");
    const report = await apply(
      response,
      [binding("token", "/token"), binding("user", "/user/id")],
      "c",
      null,
    );
    expect(report).toEqual({
      updates: [{ variable: "user", value: "7" }],
      warnings: ["token: Keyring locked"],
    });
    expect(only(holder.workspace).variables).toEqual([
      row("new-3", "user", { secretRef: "zintu.var.new-2" }),
    ]);
  });

  it("take a value with a lone surrogate into the store, and refuse it in plain", async () => {
    const lone = jsonResponse('{"a":"x\\ud800y","b":"\\udc00"}');
    const { holder, store, apply } = bindingHarness(workspaceOf());
    const report = await apply(lone, [binding("a", "/a"), binding("b", "/b", plain)], "c", null);
    expect(report).toEqual({
      updates: [{ variable: "a", value: "x\ud800y" }],
      warnings: ["b: Değişken atama yalnızca geçerli JSON yanıtlarında kullanılabilir."],
    });
    expect(store.items.get("zintu.var.new-1")).toBe("x\ud800y");
    expect(only(holder.workspace).variables.map((v) => v.key)).toEqual(["a"]);
  });
});

describe("cancelling", () => {
  it("before the bindings run writes nothing anywhere", async () => {
    const { holder, store, apply } = bindingHarness(workspaceOf());
    const controller = new AbortController();
    controller.abort();
    const report = await apply(
      response,
      [binding("token", "/token")],
      "c",
      null,
      controller.signal,
    );
    expect(report).toEqual({ updates: [], warnings: [] });
    expect(store.writes).toEqual([]);
    expect(holder.changes).toBe(0);
  });

  it("while the store answers leaves the workspace unchanged and stops the later writes", async () => {
    const { holder, store, apply } = bindingHarness(workspaceOf());
    const before = holder.workspace;
    const controller = new AbortController();
    store.hold();
    const running = apply(
      response,
      [binding("token", "/token"), binding("user", "/user/id")],
      "c",
      null,
      controller.signal,
    );
    await store.written(1);
    controller.abort();
    store.open();
    expect(await running).toEqual({ updates: [], warnings: [] });
    expect(holder.workspace).toBe(before);
    expect(store.writes).toEqual([["zintu.var.new-1", "T-1"]]);
  });
});

describe("writes after the store's wait", () => {
  const start = () =>
    workspaceOf({
      variables: [row("cv", "keep")],
      environments: [
        { id: "e", name: "Dev", variables: [row("t", "token"), row("k", "kept", { value: "1" })] },
        { id: "f", name: "Prod", variables: [] },
      ],
    });

  async function whileHeld(meanwhile: (workspace: Workspace) => Workspace, envId = "e") {
    const harness = bindingHarness(start());
    harness.store.hold();
    const running = harness.apply(response, [binding("token", "/token")], "c", envId);
    await harness.store.written(1);
    harness.holder.workspace = meanwhile(harness.holder.workspace);
    harness.store.open();
    return { ...harness, report: await running };
  }

  it("keep edits made meanwhile", async () => {
    const { holder, report } = await whileHeld((workspace) => ({
      ...workspace,
      collections: workspace.collections.map((c) =>
        c.id !== "c"
          ? c
          : {
              ...c,
              name: "Renamed",
              variables: [...c.variables, row("added", "added")],
              environments: c.environments!.map((e) =>
                e.id === "e"
                  ? {
                      ...e,
                      name: "Development",
                      variables: [row("t", "token", { value: "typed" }), row("n", "new")],
                    }
                  : e,
              ),
            },
      ),
    }));
    expect(report.updates).toEqual([{ variable: "token", value: "T-1" }]);
    expect(only(holder.workspace).name).toBe("Renamed");
    expect(only(holder.workspace).variables).toEqual([row("cv", "keep"), row("added", "added")]);
    expect(only(holder.workspace).environments![0]).toEqual({
      id: "e",
      name: "Development",
      variables: [row("t", "token", { secretRef: "zintu.var.new-1" }), row("n", "new")],
    });
  });

  it("append the row again when it was removed meanwhile", async () => {
    const { holder } = await whileHeld((workspace) => ({
      ...workspace,
      collections: workspace.collections.map((c) => ({
        ...c,
        environments: c.environments?.map((e) => ({ ...e, variables: [] })),
      })),
    }));
    expect(envRows(holder.workspace)).toEqual([
      row("new-2", "token", { secretRef: "zintu.var.new-1" }),
    ]);
  });

  it.each([
    [
      "an environment removed meanwhile does not come back",
      (workspace: Workspace) => ({
        ...workspace,
        collections: workspace.collections.map((c) => ({
          ...c,
          environments: c.environments?.filter((e) => e.id !== "e"),
        })),
      }),
    ],
    [
      "a collection removed meanwhile does not come back",
      (workspace: Workspace) => ({
        ...workspace,
        collections: workspace.collections.filter((c) => c.id !== "c"),
      }),
    ],
  ])("%s", async (_, remove) => {
    const { holder, report } = await whileHeld(remove);
    const expected = remove(start());
    expect(report).toEqual({ updates: [], warnings: [removed] });
    expect(holder.workspace).toEqual(expected);
  });
});
