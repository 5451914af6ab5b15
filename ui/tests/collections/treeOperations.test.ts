import { beforeEach, describe, expect, it } from "vitest";
import {
  addFolder,
  checkTreeName,
  deleteTarget,
  duplicateCollection,
  duplicateRequest,
  moveRequest,
  renameTarget,
  requestsUnder,
  takeDeleteSnapshot,
  targetTitle,
  undoDelete,
  type MoveAnchor,
  type TreeTarget,
} from "../../src/collections/treeOperations";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { Collection, SavedRequest, Workspace } from "../../src/core/workspace";
import { outcome } from "../outcome";
import { collection, savedRequest } from "../support/workspaceRecords";

beforeEach(() => setInterfaceLanguage("tr"));

const inFolder = (id: string, folder: string) => savedRequest(id, id, "GET", folder);
const ids = (requests: readonly SavedRequest[]) => requests.map((request) => request.id);
const workspaceOf = (collections: Collection[], activeId = ""): Workspace => ({
  version: 1,
  activeId,
  collections,
});
const frozen = <T>(value: T): T => {
  const freeze = (node: unknown) => {
    if (node === null || typeof node !== "object" || Object.isFrozen(node)) return;
    Object.freeze(node);
    for (const member of Object.values(node)) freeze(member);
  };
  freeze(value);
  return value;
};

// Collection "c": root requests r1 and r2, folder A with a1 and a2, A / B with b1, AB with x1,
// a folder record for A / B holding a variable, and an empty folder E.
const tree = (): Collection =>
  frozen(
    collection("c", "Çekirdek", {
      requests: [
        inFolder("r1", ""),
        inFolder("a1", "A"),
        inFolder("b1", "A / B"),
        inFolder("r2", ""),
        inFolder("a2", "A"),
        inFolder("x1", "AB"),
      ],
      folders: [
        { path: "A / B", variables: [{ id: "v", key: "k", value: "1", enabled: true }] },
        { path: "E", variables: [] },
      ],
    }),
  );

const folder = (path: string): TreeTarget => ({ kind: "folder", collectionId: "c", path });
const request = (requestId: string): TreeTarget => ({
  kind: "request",
  collectionId: "c",
  requestId,
});
const whole: TreeTarget = { kind: "collection", collectionId: "c" };

describe("targets", () => {
  it.each<[string, TreeTarget, string[], string]>([
    ["the collection", whole, ["r1", "a1", "b1", "r2", "a2", "x1"], "Çekirdek"],
    ["a folder and its subfolders, not its namesakes", folder("A"), ["a1", "b1", "a2"], "A"],
    ["a subfolder", folder("A / B"), ["b1"], "B"],
    ["an empty folder", folder("E"), [], "E"],
    ["a request", request("a2"), ["a2"], "a2"],
    ["a missing request", request("gone"), [], "İstek"],
  ])("%s", (_, target, covered, title) => {
    expect(ids(requestsUnder(tree(), target))).toEqual(covered);
    expect(targetTitle(tree(), target)).toBe(title);
  });

  it("titles a missing request in the current language", () => {
    setInterfaceLanguage("en");
    expect(targetTitle(tree(), request("gone"))).toBe("Request");
  });
});

describe("names", () => {
  it.each([
    ["  Users  ", "Users"],
    ["Kullanıcılar ve roller", "Kullanıcılar ve roller"],
    ["", "Ad boş olamaz."],
    [" \t ", "Ad boş olamaz."],
    ["a/b", "Ad içinde / kullanmayın; alt klasörü menüden oluşturabilirsiniz."],
    [" / ", "Ad içinde / kullanmayın; alt klasörü menüden oluşturabilirsiniz."],
  ])("%j gives %j", (text, expected) => {
    let result: string;
    try {
      result = checkTreeName(text);
    } catch (error) {
      result = (error as Error).message;
    }
    expect(result).toBe(expected);
  });
});

describe("adding a folder", () => {
  it.each<[string, string, string, string]>([
    ["at the root", "", "New", "New"],
    ["under a folder, trimmed", "A", "  C ", "A / C"],
    ["that differs only in case", "", "a", "a"],
  ])("%s", (_, parent, name, path) => {
    const result = addFolder(tree(), parent, name);
    expect(result.folders!.at(-1)).toEqual({ path, variables: [] });
    expect(result.folders).toHaveLength(3);
  });

  it.each<[string, string, string, string]>([
    ["where a request already lives", "A", "B", "Bu klasör zaten var."],
    ["that differs only in blanks around it", "A", " B ", "Bu klasör zaten var."],
    ["that exists as a record only", "", "E", "Bu klasör zaten var."],
    ["that is implied by a request only", "", "AB", "Bu klasör zaten var."],
    [
      "with a slash",
      "A",
      "x/y",
      "Ad içinde / kullanmayın; alt klasörü menüden oluşturabilirsiniz.",
    ],
    ["without a name", "A", "  ", "Ad boş olamaz."],
  ])("is refused %s", (_, parent, name, message) => {
    expect(outcome(() => addFolder(tree(), parent, name))).toBe(message);
  });

  it("creates the folder list of a collection that has none", () => {
    expect(addFolder(collection("c", "C"), "", "X").folders).toEqual([
      { path: "X", variables: [] },
    ]);
  });

  it("says the messages in English when English is the language", () => {
    setInterfaceLanguage("en");
    expect(outcome(() => addFolder(tree(), "A", "B"))).toBe("This folder already exists.");
  });
});

describe("renaming", () => {
  it("moves a folder's subfolders and requests along, and leaves a namesake alone", () => {
    const result = renameTarget(tree(), folder("A"), " Z ");
    expect(result.requests.map((r) => [r.id, r.folder])).toEqual([
      ["r1", ""],
      ["a1", "Z"],
      ["b1", "Z / B"],
      ["r2", ""],
      ["a2", "Z"],
      ["x1", "AB"],
    ]);
    expect(result.folders!.map((f) => f.path)).toEqual(["Z / B", "E"]);
    expect(result.folders![0].variables).toEqual(tree().folders![0].variables);
  });

  it("renames a subfolder in its parent", () => {
    const result = renameTarget(tree(), folder("A / B"), "C");
    expect(result.requests.find((r) => r.id === "b1")!.folder).toBe("A / C");
  });

  it.each<[string, TreeTarget, string, string]>([
    ["a folder to an existing one", folder("A"), "AB", "Bu klasör zaten var."],
    ["a folder to a blank-padded existing one", folder("AB"), " E ", "Bu klasör zaten var."],
    [
      "a folder to a name with a slash",
      folder("A"),
      "Z/Y",
      "Ad içinde / kullanmayın; alt klasörü menüden oluşturabilirsiniz.",
    ],
    ["a folder to nothing", folder("A"), " ", "Ad boş olamaz."],
    ["a request to nothing", request("r1"), "  ", "Ad boş olamaz."],
    ["a collection to nothing", whole, "", "Ad boş olamaz."],
  ])("refuses %s", (_, target, name, message) => {
    expect(outcome(() => renameTarget(tree(), target, name))).toBe(message);
  });

  it("keeps a folder whose new name is its own, and allows a change of case", () => {
    const cased = tree();
    expect(renameTarget(cased, folder("A"), " A ")).toBe(cased);
    expect(renameTarget(cased, folder("A"), "a").requests[1].folder).toBe("a");
  });

  it("stores a request's or a collection's name trimmed, with its slash", () => {
    expect(renameTarget(tree(), request("r2"), "  users / list ").requests[3].name).toBe(
      "users / list",
    );
    expect(renameTarget(tree(), whole, " API / v2 ").name).toBe("API / v2");
  });
});

describe("deleting", () => {
  const second = () =>
    frozen(collection("d", "Diğer", { requests: [inFolder("d1", ""), inFolder("d2", "")] }));

  it.each<[string, TreeTarget, string, string[], string[], string]>([
    ["a folder with its subfolders", folder("A"), "a1", ["r1", "r2", "x1"], ["E"], "r1"],
    ["an empty folder", folder("E"), "b1", ["r1", "a1", "b1", "r2", "a2", "x1"], ["A / B"], "b1"],
    [
      "the active request",
      request("a1"),
      "a1",
      ["r1", "b1", "r2", "a2", "x1"],
      ["A / B", "E"],
      "r1",
    ],
    ["another request", request("a1"), "d2", ["r1", "b1", "r2", "a2", "x1"], ["A / B", "E"], "d2"],
  ])("%s", (_, target, activeId, requests, folders, active) => {
    const other = second();
    const result = deleteTarget(workspaceOf([tree(), other], activeId), target);
    expect(ids(result.collections[0].requests)).toEqual(requests);
    expect(result.collections[0].folders!.map((f) => f.path)).toEqual(folders);
    expect(result.collections[1]).toBe(other);
    expect(result.activeId).toBe(active);
  });

  it("moves the active request to the first collection that has one", () => {
    const empty = collection("e", "Boş");
    const result = deleteTarget(workspaceOf([empty, tree(), second()], "b1"), whole);
    expect(result.collections.map((c) => c.id)).toEqual(["e", "d"]);
    expect(result.activeId).toBe("d1");
  });

  it("leaves an empty collection in the current language when the only one goes", () => {
    for (const [language, name] of [
      ["tr", "Çalışma alanım"],
      ["en", "My workspace"],
    ] as const) {
      setInterfaceLanguage(language);
      const result = deleteTarget(workspaceOf([tree()], "a1"), whole);
      expect(result.collections).toEqual([
        { id: expect.any(String), name, requests: [], variables: [] },
      ]);
      expect(result.collections[0].id).not.toBe("c");
      expect(result.activeId).toBe("");
    }
  });

  it("refuses a snapshot of a collection that is not there", () => {
    expect(
      outcome(() =>
        takeDeleteSnapshot(workspaceOf([tree()]), { kind: "collection", collectionId: "x" }),
      ),
    ).toBe("Silinecek öğe bulunamadı.");
  });

  it("keeps the collection itself in the snapshot, sharing it with the document", () => {
    const before = workspaceOf([second(), tree()]);
    const snapshot = takeDeleteSnapshot(before, folder("A"));
    expect(snapshot).toEqual({ collection: before.collections[1], target: folder("A"), index: 1 });
    expect(snapshot.collection).toBe(before.collections[1]);
  });
});

describe("undoing a delete", () => {
  const deleted = (target: TreeTarget, collections = [tree()], activeId = "r1") => {
    const before = workspaceOf(collections, activeId);
    return { snapshot: takeDeleteSnapshot(before, target), after: deleteTarget(before, target) };
  };
  const addRequest = (workspace: Workspace, at: number, added: SavedRequest): Workspace => ({
    ...workspace,
    collections: workspace.collections.map((c) =>
      c.id === "c"
        ? { ...c, requests: [...c.requests.slice(0, at), added, ...c.requests.slice(at)] }
        : c,
    ),
  });

  it("puts a folder's requests back at their places among the survivors, keeping later ones", () => {
    const { snapshot, after } = deleted(folder("A"));
    const later = addRequest(after, 1, inFolder("new", ""));
    const restored = undoDelete(later, snapshot);
    expect(ids(restored.collections[0].requests)).toEqual([
      "r1",
      "new",
      "a1",
      "b1",
      "r2",
      "a2",
      "x1",
    ]);
    expect(restored.collections[0].folders!.map((f) => f.path)).toEqual(["E", "A / B"]);
    expect(restored.collections[0].requests[2]).toBe(snapshot.collection.requests[1]);
    expect(restored.activeId).toBe("r1");
  });

  it("keeps edits made after the delete to the surviving requests", () => {
    const { snapshot, after } = deleted(request("a1"));
    const edited = {
      ...after,
      collections: [renameTarget(after.collections[0], request("r2"), "edited")],
    };
    const restored = undoDelete(edited, snapshot);
    expect(restored.collections[0].requests.map((r) => r.name)).toEqual([
      "r1",
      "a1",
      "b1",
      "edited",
      "a2",
      "x1",
    ]);
  });

  it("does not bring back a request that exists again elsewhere", () => {
    const { snapshot, after } = deleted(folder("A"));
    const elsewhere = {
      ...after,
      collections: [...after.collections, collection("z", "Z", { requests: [inFolder("a2", "")] })],
    };
    expect(ids(undoDelete(elsewhere, snapshot).collections[0].requests)).toEqual([
      "r1",
      "a1",
      "b1",
      "r2",
      "x1",
    ]);
  });

  it("puts a request last when none that followed it is left", () => {
    const { snapshot, after } = deleted(request("x1"));
    const restored = undoDelete(addRequest(after, 5, inFolder("new", "")), snapshot);
    expect(ids(restored.collections[0].requests)).toEqual([
      "r1",
      "a1",
      "b1",
      "r2",
      "a2",
      "new",
      "x1",
    ]);
  });

  it("brings back the last request of a folder, and with it the folder", () => {
    const { snapshot, after } = deleted(request("b1"), [tree()], "b1");
    expect(after.activeId).toBe("r1");
    const restored = undoDelete(after, snapshot);
    expect(ids(restored.collections[0].requests)).toEqual(ids(tree().requests));
    expect(restored.activeId).toBe("r1");
  });

  it("puts a deleted collection back at its index, or at the end when the list got shorter", () => {
    const others = [collection("p", "P"), collection("q", "Q")];
    const { snapshot, after } = deleted(whole, [others[0], others[1], tree()], "");
    expect(after.activeId).toBe("");
    const back = undoDelete(after, snapshot);
    expect(back.collections.map((c) => c.id)).toEqual(["p", "q", "c"]);
    expect(back.collections[2]).toBe(snapshot.collection);
    expect(back.activeId).toBe("r1");
    const shorter = { ...after, collections: [others[1]] };
    expect(undoDelete(shorter, snapshot).collections.map((c) => c.id)).toEqual(["q", "c"]);
  });

  it("restores the only collection beside the empty one that replaced it", () => {
    const { snapshot, after } = deleted(whole, [tree()], "a1");
    const back = undoDelete(after, snapshot);
    expect(back.collections.map((c) => c.name)).toEqual(["Çekirdek", "Çalışma alanım"]);
    expect(back.activeId).toBe("r1");
  });

  it("makes the collection's first request active when none is", () => {
    const { snapshot, after } = deleted(request("r1"), [tree()], "r1");
    const restored = undoDelete({ ...after, activeId: "" }, snapshot);
    expect(restored.activeId).toBe("r1");
  });
});

describe("duplicating", () => {
  const rows = (prefix: string) => [
    { id: `${prefix}1`, key: "k", value: "v", enabled: true, secretRef: "zintu.var.x" },
  ];
  const rich = (): SavedRequest => ({
    ...savedRequest("s", "Kullanıcılar"),
    headers: rows("h"),
    query: rows("q"),
    multipart: [{ ...rows("m")[0], type: "text" }],
    responseBindings: [{ id: "b1", pointer: "/id" }],
    auth: { type: "bearer", credentialRef: "zintu.auth.y" },
  });

  it("gives a request and its rows new identities and keeps everything else", () => {
    const source = frozen(rich());
    const copy = duplicateRequest(source);
    expect(copy.name).toBe("Kullanıcılar kopyası");
    for (const id of [copy.id, copy.headers[0].id, copy.query[0].id, copy.multipart![0].id]) {
      expect(id).toMatch(/^[0-9a-f-]{36}$/);
    }
    expect((copy.responseBindings![0] as { id: string }).id).not.toBe("b1");
    expect(copy.auth).toEqual(source.auth);
    expect(copy.auth).not.toBe(source.auth);
    expect({ ...copy, id: "s", name: "Kullanıcılar" }).toEqual({
      ...source,
      headers: [{ ...source.headers[0], id: copy.headers[0].id }],
      query: [{ ...source.query[0], id: copy.query[0].id }],
      multipart: [{ ...source.multipart![0], id: copy.multipart![0].id }],
      responseBindings: [{ id: (copy.responseBindings![0] as { id: string }).id, pointer: "/id" }],
    });
  });

  it("names the copy in the current language", () => {
    setInterfaceLanguage("en");
    expect(duplicateRequest(rich()).name).toBe("Kullanıcılar copy");
  });

  it("gives a collection new identities throughout, its active environment following", () => {
    const source = frozen(
      collection("c", "API", {
        requests: [rich(), { ...rich(), id: "t", name: "İkinci" }],
        variables: rows("cv"),
        folders: [{ path: "A", variables: rows("fv") }],
        environments: [
          { id: "e1", name: "Local", variables: rows("e1v") },
          { id: "e2", name: "Prod", variables: rows("e2v") },
        ],
        activeEnvironmentId: "e2",
      }),
    );
    const copy = duplicateCollection(source);
    expect(copy.name).toBe("API kopyası");
    expect(copy.requests.map((r) => r.name)).toEqual(["Kullanıcılar", "İkinci"]);
    const everyId = [
      copy.id,
      ...copy.requests.flatMap((r) => [r.id, r.headers[0].id]),
      copy.variables[0].id,
      copy.folders![0].variables[0].id,
      ...copy.environments!.flatMap((e) => [e.id, e.variables[0].id]),
    ];
    expect(new Set(everyId).size).toBe(everyId.length);
    expect(everyId.filter((id) => /^(c|s|t|h1|cv1|fv1|e1|e2|e1v1|e2v1)$/.test(id))).toEqual([]);
    expect(copy.activeEnvironmentId).toBe(copy.environments![1].id);
    expect(copy.environments!.map((e) => e.name)).toEqual(["Local", "Prod"]);
    expect(copy.folders![0].path).toBe("A");
    expect(copy.variables[0].secretRef).toBe("zintu.var.x");
  });

  it("leaves an active environment that names none as it is", () => {
    const copy = duplicateCollection(collection("c", "C", { activeEnvironmentId: "gone" }));
    expect(copy.activeEnvironmentId).toBe("gone");
    expect(copy).not.toHaveProperty("environments");
    expect(copy).not.toHaveProperty("folders");
  });
});

describe("moving a request", () => {
  const second = () =>
    frozen(
      collection("d", "Diğer", {
        requests: [inFolder("d1", ""), inFolder("d2", "K")],
        folders: [{ path: "Empty", variables: [] }],
      }),
    );
  const start = () => frozen(workspaceOf([tree(), second()], "r1"));
  const order = (workspace: Workspace, id: string) =>
    workspace.collections.find((c) => c.id === id)!.requests.map((r) => `${r.id}@${r.folder}`);
  const before = (anchorId: string): MoveAnchor => ({ anchorId, edge: "before" });
  const after = (anchorId: string): MoveAnchor => ({ anchorId, edge: "after" });

  it.each<[string, string, string, string, MoveAnchor | undefined]>([
    ["onto itself as anchor", "a1", "c", "A", before("a1")],
    ["after itself", "a2", "c", "A", after("a2")],
    ["to its own place before its follower", "a1", "c", "A", before("a2")],
    ["to its own place after its predecessor", "a2", "c", "A", after("a1")],
    ["to the end of its own folder where it already is", "a2", "c", "A", undefined],
    ["at an anchor of another folder", "a1", "c", "", before("a2")],
    ["at an anchor that is not there", "a1", "c", "A", before("gone")],
    ["into a collection that is not there", "a1", "x", "", undefined],
    ["when the request is not there", "gone", "c", "", undefined],
  ])("changes nothing %s", (_, id, collectionId, folder, anchor) => {
    const workspace = start();
    expect(moveRequest(workspace, id, collectionId, folder, anchor)).toBe(workspace);
  });

  it.each<[string, string, string, string, MoveAnchor | undefined, string[]]>([
    [
      "before another request of its folder",
      "a2",
      "c",
      "A",
      before("a1"),
      ["r1@", "a2@A", "a1@A", "b1@A / B", "r2@", "x1@AB"],
    ],
    [
      "after the last of another folder",
      "r1",
      "c",
      "A",
      after("a2"),
      ["a1@A", "b1@A / B", "r2@", "a2@A", "r1@A", "x1@AB"],
    ],
    [
      "into a folder without an anchor, after its last request",
      "x1",
      "c",
      "A",
      undefined,
      ["r1@", "a1@A", "b1@A / B", "r2@", "a2@A", "x1@A"],
    ],
    [
      "into a folder that has no request, at the end",
      "r1",
      "c",
      "E",
      undefined,
      ["a1@A", "b1@A / B", "r2@", "a2@A", "x1@AB", "r1@E"],
    ],
    [
      "the last request out of its folder",
      "b1",
      "c",
      "",
      after("r2"),
      ["r1@", "a1@A", "r2@", "b1@", "a2@A", "x1@AB"],
    ],
  ])("moves %s", (_, id, collectionId, folder, anchor, expected) => {
    const workspace = start();
    const result = moveRequest(workspace, id, collectionId, folder, anchor);
    expect(order(result, collectionId)).toEqual(expected);
    expect(result.collections[1]).toBe(workspace.collections[1]);
    expect(result.activeId).toBe("r1");
  });

  it("moves into an empty folder of another collection, at the end of its list", () => {
    const result = moveRequest(start(), "a1", "d", "Empty");
    expect(order(result, "d")).toEqual(["d1@", "d2@K", "a1@Empty"]);
    expect(ids(result.collections[0].requests)).toEqual(["r1", "b1", "r2", "a2", "x1"]);
  });

  it("moves before a request of another collection's folder", () => {
    const result = moveRequest(start(), "r2", "d", "K", before("d2"));
    expect(order(result, "d")).toEqual(["d1@", "r2@K", "d2@K"]);
    expect(result.collections[0].requests.find((r) => r.id === "r2")).toBeUndefined();
  });
});
