import { beforeEach, describe, expect, it } from "vitest";
import type { TreeDialog } from "../../src/collections/TreeActionDialog";
import {
  moveTreeRequest,
  runTreeAction,
  type TreeActionContext,
} from "../../src/collections/treeActions";
import type { DeleteSnapshot, TreeTarget } from "../../src/collections/treeOperations";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { Workspace } from "../../src/core/workspace";
import { outcome } from "../outcome";
import { collection, savedRequest } from "../support/workspaceRecords";

beforeEach(() => setInterfaceLanguage("tr"));

const refused = "Güvenli sır deposu masaüstünde kullanılabilir.";

// "API" (c): r1 at the root with a URL; in A: a1 (secret header), a2; in A / B: b1. "Other" (d).
const start = (): Workspace => ({
  version: 1,
  activeId: "r1",
  collections: [
    collection("c", "API", {
      requests: [
        { ...savedRequest("r1", "List"), url: "https://x.test/users" },
        {
          ...savedRequest("a1", "Orders", "GET", "A"),
          headers: [{ id: "h", key: "k", value: "", enabled: true, secretRef: "zintu.var.1" }],
        },
        savedRequest("a2", "Refunds", "GET", "A"),
        savedRequest("b1", "Deep", "GET", "A / B"),
      ],
      environments: [
        {
          id: "e1",
          name: "L",
          variables: [{ id: "v1", key: "t", value: "", enabled: true, secretRef: "zintu.var.1" }],
        },
        {
          id: "e2",
          name: "P",
          variables: [{ id: "v2", key: "t", value: "", enabled: true, secretRef: "zintu.var.1" }],
        },
      ],
      activeEnvironmentId: "e2",
    }),
    collection("d", "Other", { requests: [savedRequest("o1", "Ping")] }),
  ],
});

const whole: TreeTarget = { kind: "collection", collectionId: "c" };
const folder = (path: string): TreeTarget => ({ kind: "folder", collectionId: "c", path });
const request = (requestId: string): TreeTarget => ({
  kind: "request",
  collectionId: "c",
  requestId,
});

// A root in memory: the workspace, a log of what the root was asked to do, the dialogs opened,
// the snapshots kept, and a credential store whose reads wait until the test lets them go.
function root(changes: Partial<TreeActionContext> = {}) {
  const state = {
    workspace: start(),
    log: [] as string[],
    dialogs: [] as TreeDialog[],
    snapshots: [] as DeleteSnapshot[],
    working: false,
    items: new Map([["zintu.var.1", "s3cret"]]),
    pending: [] as (() => void)[],
    holdReads: false,
  };
  const context: TreeActionContext = {
    getWorkspace: () => state.workspace,
    setWorkspace: (update) => {
      state.workspace = update(state.workspace);
    },
    busyId: null,
    settingsShown: false,
    leaveSettings: () => state.log.push("leave settings"),
    showRequests: () => state.log.push("requests page"),
    toast: (kind, text) => state.log.push(`${kind} ${text}`),
    clearToast: () => state.log.push("toast cleared"),
    clearSearch: () => state.log.push("clear search"),
    openDialog: (dialog) => state.dialogs.push(dialog),
    openCollectionSettings: (id, path) => state.log.push(`settings ${id} "${path}"`),
    openOrganisation: (id) => state.log.push(`organise ${id}`),
    copyText: (text) => state.log.push(`copy ${text}`),
    exportCollection: (c) => state.log.push(`export ${c.name}`),
    pushSnapshot: (snapshot) => state.snapshots.push(snapshot),
    isWorking: () => state.working,
    setWorking: (working) => {
      state.working = working;
      state.log.push(`working ${working}`);
    },
    readSecret: (reference) =>
      new Promise((resolve, reject) => {
        const answer = () => {
          const value = state.items.get(reference);
          if (value === undefined) reject(refused);
          else resolve(value);
        };
        if (state.holdReads) state.pending.push(answer);
        else answer();
      }),
    writeSecret: async (reference, value) => {
      state.items.set(reference, value);
      return null;
    },
    ...changes,
  };
  const run = (target: TreeTarget, action: Parameters<typeof runTreeAction>[2]) =>
    runTreeAction(context, target, action);
  const names = () => state.workspace.collections.map((c) => c.requests.map((r) => r.name));
  return { state, context, run, names };
}

describe("actions that act at once", () => {
  it.each<[string, TreeTarget, Parameters<typeof runTreeAction>[2], string[], string]>([
    ["open", request("a2"), "open", ["requests page"], "a2"],
    ["move", request("a2"), "move", ["requests page", "organise a2"], "a2"],
    ["copy-url", request("r1"), "copy-url", ["copy https://x.test/users"], "r1"],
    ["edit a folder", folder("A / B"), "edit", ['settings c "A / B"'], "r1"],
    ["edit a collection", whole, "edit", ['settings c ""'], "r1"],
    ["export", whole, "export", ["export API"], "r1"],
  ])("%s", async (_, target, action, log, activeId) => {
    const { state, run } = root();
    await run(target, action);
    expect(state.log).toEqual(log);
    expect(state.workspace.activeId).toBe(activeId);
  });

  it("adds a request to a folder, makes it active and shows it", async () => {
    const { state, run } = root();
    await run(folder("A / B"), "add-request");
    const added = state.workspace.collections[0].requests.at(-1)!;
    expect([added.name, added.folder]).toEqual(["Yeni istek", "A / B"]);
    expect(state.workspace.activeId).toBe(added.id);
    expect(state.log).toEqual(["clear search", "requests page"]);
  });

  it("leaves the Settings page first for the actions that open a dialog or settings", async () => {
    for (const action of ["edit", "rename", "add-folder", "delete", "open", "export"] as const) {
      const { state, run } = root({ settingsShown: true });
      await run(whole, action);
      expect(state.log.includes("leave settings"), action).toBe(
        ["edit", "rename", "add-folder", "delete"].includes(action),
      );
    }
  });

  it("does nothing for a collection that is gone", async () => {
    const { state, run } = root();
    await run({ kind: "collection", collectionId: "gone" }, "add-request");
    expect(state.log).toEqual([]);
  });

  it.each<[string, TreeTarget, "move" | "delete"]>([
    ["moving the request being sent", request("b1"), "move"],
    ["deleting the folder holding it", folder("A"), "delete"],
    ["deleting its collection", whole, "delete"],
  ])("refuses %s", async (_, target, action) => {
    const { state, run } = root({ busyId: "b1" });
    await run(target, action);
    expect(state.log).toEqual(["failure Önce devam eden isteği durdurun."]);
    expect(state.dialogs).toEqual([]);
  });
});

describe("dialogs", () => {
  it("renames through a dialog that reads the latest workspace", async () => {
    const { state, run } = root();
    await run(folder("A"), "rename");
    const [dialog] = state.dialogs;
    expect(dialog).toMatchObject({
      title: "Yeniden adlandır",
      description: "“A” için yeni bir ad gir.",
      value: "A",
      destructive: false,
    });
    expect(outcome(() => dialog.submit("A / B"))).toBe(
      "Ad içinde / kullanmayın; alt klasörü menüden oluşturabilirsiniz.",
    );
    dialog.submit("Z");
    expect(state.workspace.collections[0].requests.map((r) => r.folder)).toEqual([
      "",
      "Z",
      "Z",
      "Z / B",
    ]);
    state.workspace = { ...state.workspace, collections: [state.workspace.collections[1]] };
    const before = state.workspace;
    expect(outcome(() => dialog.submit("Y"))).toBe("Koleksiyon artık mevcut değil.");
    expect(state.workspace).toBe(before);
  });

  it.each<[string, TreeTarget, string, string]>([
    ["a subfolder", folder("A"), "Alt klasör oluştur", "A içinde oluşturulacak."],
    ["a folder", whole, "Yeni klasör", "API içinde oluşturulacak."],
  ])("creates %s, clearing the search", async (_, target, title, description) => {
    const { state, run } = root();
    await run(target, "add-folder");
    const [dialog] = state.dialogs;
    expect([dialog.title, dialog.description, dialog.value]).toEqual([title, description, ""]);
    expect(outcome(() => dialog.submit(target.kind === "folder" ? "B" : "A"))).toBe(
      "Bu klasör zaten var.",
    );
    expect(state.log).toEqual([]);
    dialog.submit("New");
    expect(state.workspace.collections[0].folders!.at(-1)!.path).toBe(
      target.kind === "folder" ? "A / New" : "New",
    );
    expect(state.log).toEqual(["clear search"]);
  });

  it.each<[string, TreeTarget, string, string]>([
    [
      "a request",
      request("a1"),
      "“Orders” silinsin mi?",
      "Bu istek çalışma alanından kaldırılacak. Gönderim geçmişi korunur.",
    ],
    [
      "a folder",
      folder("A"),
      "“A” silinsin mi?",
      "İçindeki 3 istek ve alt klasörler de kaldırılacak. Gönderim geçmişi korunur.",
    ],
    [
      "a collection",
      whole,
      "“API” silinsin mi?",
      "İçindeki 4 istek, klasörler ve ortamlar de kaldırılacak. Gönderim geçmişi korunur.",
    ],
  ])("confirms the delete of %s, keeping a snapshot", async (_, target, title, description) => {
    const { state, run } = root();
    await run(target, "delete");
    const [dialog] = state.dialogs;
    expect([dialog.title, dialog.description, dialog.destructive]).toEqual([
      title,
      description,
      true,
    ]);
    const before = state.workspace;
    dialog.submit("");
    expect(state.snapshots).toEqual([{ collection: before.collections[0], target, index: 0 }]);
    expect(state.workspace).not.toBe(before);
    expect(state.log).toEqual(["toast cleared"]);
  });

  it("checks the running request and the collection again when the delete is confirmed", async () => {
    const { state, run, context } = root();
    await run(folder("A"), "delete");
    const [dialog] = state.dialogs;
    context.busyId = "b1";
    expect(outcome(() => dialog.submit(""))).toBe("Önce devam eden isteği durdurun.");
    context.busyId = null;
    state.workspace = { ...state.workspace, collections: [state.workspace.collections[1]] };
    expect(outcome(() => dialog.submit(""))).toBe("Silinecek öğe bulunamadı.");
    expect(state.snapshots).toEqual([]);
  });
});

describe("duplicates", () => {
  it("copies a collection with its own credential items and makes its first request active", async () => {
    const { state, run } = root();
    await run(whole, "duplicate");
    const copy = state.workspace.collections[2];
    expect(copy.name).toBe("API kopyası");
    const shared = copy.environments!.map((e) => e.variables[0].secretRef);
    expect(shared[0]).toMatch(/^zintu\.var\./);
    expect(shared).toEqual([shared[0], shared[0]]);
    expect(copy.requests[1].headers[0].secretRef).toBe(shared[0]);
    expect(state.items.get(shared[0]!)).toBe("s3cret");
    expect(state.items.size).toBe(2);
    expect(copy.activeEnvironmentId).toBe(copy.environments![1].id);
    expect(state.workspace.activeId).toBe(copy.requests[0].id);
    expect(state.log).toEqual([
      "working true",
      "clear search",
      "requests page",
      "success Kopya oluşturuldu.",
      "working false",
    ]);
  });

  it("copies a request to the end of its collection, keeping later changes", async () => {
    const { state, run } = root();
    state.holdReads = true;
    const done = run(request("a1"), "duplicate");
    state.workspace = {
      ...state.workspace,
      collections: [
        { ...state.workspace.collections[0], name: "Renamed meanwhile" },
        state.workspace.collections[1],
      ],
    };
    state.pending.shift()!();
    await done;
    expect(state.workspace.collections[0].name).toBe("Renamed meanwhile");
    const copy = state.workspace.collections[0].requests.at(-1)!;
    expect([copy.name, copy.folder]).toEqual(["Orders kopyası", "A"]);
    expect(copy.headers[0].secretRef).not.toBe("zintu.var.1");
    expect(state.workspace.activeId).toBe(copy.id);
  });

  it("blocks every other tree action while a copy is prepared", async () => {
    const { state, run } = root();
    state.holdReads = true;
    const done = run(whole, "duplicate");
    expect(state.working).toBe(true);
    await run(request("a2"), "open");
    await run(folder("A"), "rename");
    expect(state.workspace.activeId).toBe("r1");
    expect(state.dialogs).toEqual([]);
    state.pending.shift()!();
    await done;
    expect(state.working).toBe(false);
  });

  it("reports a collection deleted while its copy was prepared, adding nothing", async () => {
    const { state, run } = root();
    state.holdReads = true;
    const done = run(whole, "duplicate");
    state.workspace = { ...state.workspace, collections: [state.workspace.collections[1]] };
    const before = state.workspace;
    state.pending.shift()!();
    await done;
    expect(state.workspace).toBe(before);
    expect(state.log).toEqual([
      "working true",
      "working false",
      "failure Koleksiyon artık mevcut değil.",
    ]);
  });

  it("drops the copy of a request deleted while it was prepared", async () => {
    const { state, run, names } = root();
    state.holdReads = true;
    const done = run(request("a1"), "duplicate");
    state.workspace = {
      ...state.workspace,
      collections: [
        {
          ...state.workspace.collections[0],
          requests: state.workspace.collections[0].requests.filter((r) => r.id !== "a1"),
        },
        state.workspace.collections[1],
      ],
    };
    state.pending.shift()!();
    await done;
    expect(names()).toEqual([["List", "Refunds", "Deep"], ["Ping"]]);
    expect(state.log).toEqual(["working true", "working false"]);
  });

  it("adds nothing when the credential store refuses, and says why", async () => {
    const { state, run, names } = root();
    state.items.clear();
    await run(whole, "duplicate");
    expect(names()).toEqual([["List", "Orders", "Refunds", "Deep"], ["Ping"]]);
    expect(state.log).toEqual(["working true", "working false", `failure ${refused}`]);
  });
});

describe("moves", () => {
  const move = (busyId: string | null, ...args: [string, string, string]) => {
    const { state, context } = root({ busyId });
    moveTreeRequest(context, ...args, { anchorId: "a1", edge: "before" });
    return state;
  };

  it("keeps the request being sent in its folder and collection", () => {
    const state = move("r1", "r1", "c", "A");
    expect(state.log).toEqual(["failure Çalışan isteği başka klasöre taşımadan önce durdurun."]);
    expect(state.workspace.collections[0].requests[0].id).toBe("r1");
  });

  it("lets the request being sent change its place in its folder", () => {
    const state = move("a2", "a2", "c", "A");
    expect(state.workspace.collections[0].requests.map((r) => r.id)).toEqual([
      "r1",
      "a2",
      "a1",
      "b1",
    ]);
    expect(state.log).toEqual([]);
  });

  it("moves any other request anywhere", () => {
    const state = move("a2", "r1", "c", "A");
    expect(state.workspace.collections[0].requests.map((r) => `${r.id}@${r.folder}`)).toEqual([
      "r1@A",
      "a1@A",
      "a2@A",
      "b1@A / B",
    ]);
  });
});
