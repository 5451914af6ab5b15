import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { enqueue } from "../src/core/saveQueue";
import type { Auth, Collection, KeyValueRow, Workspace } from "../src/core/workspace";
import {
  autosaveDelayMs,
  autosaveMaxDelayMs,
  WorkspaceStore,
  type StoreEffects,
} from "../src/core/workspaceStore";

const doc = (activeId: string): Workspace => ({ version: 1, activeId, collections: [] });

// The native side as the store sees it: each save waits until the test answers it.
function fakeNative(loaded: Promise<Workspace | null> = Promise.resolve(doc("loaded"))) {
  const saved: string[] = [];
  // Each save as it starts: the document's id and the (fake) time.
  const started: Array<{ id: string; at: number }> = [];
  const waiting: Array<{ id: string; answer: (error?: string) => void }> = [];
  let recovered: Workspace | string = doc("recovered");
  const reload = vi.fn();
  const effects: StoreEffects = {
    load: () => loaded,
    save: (document) =>
      enqueue(
        () =>
          new Promise((resolve, reject) => {
            const current = document();
            if (current === null) return resolve(null);
            started.push({ id: current.activeId, at: Date.now() });
            waiting.push({
              id: current.activeId,
              answer: (error) => {
                saved.push(current.activeId);
                if (error) reject(error);
                else resolve(null);
              },
            });
          }),
      ),
    recover: () =>
      enqueue(async () => {
        if (typeof recovered === "string") throw recovered;
        return recovered;
      }),
    reload,
    setTimer: (callback, ms) => setTimeout(callback, ms),
    clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
  };
  // Answers the save waiting first (after letting queued work start).
  const answer = async (error?: string) => {
    await vi.waitFor(() => expect(waiting.length).toBeGreaterThan(0));
    waiting.shift()!.answer(error);
    await vi.advanceTimersByTimeAsync(0);
  };
  return {
    effects,
    saved,
    started,
    waiting,
    answer,
    reload,
    failRecovery: (message: string) => (recovered = message),
  };
}

async function started(native = fakeNative()) {
  const store = new WorkspaceStore(() => doc("first-run"), native.effects);
  store.attach();
  await vi.advanceTimersByTimeAsync(0);
  return store;
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("load and autosave", () => {
  it("saves the loaded document once 450 ms after the load answers", async () => {
    const native = fakeNative();
    const store = await started(native);
    expect(store.getState()).toMatchObject({ ready: true, saveStatus: "saving" });
    await vi.advanceTimersByTimeAsync(449);
    expect(native.waiting).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    await native.answer();
    expect(native.saved).toEqual(["loaded"]);
    expect(store.getState().saveStatus).toBe("saved");
  });

  it("on a first start keeps and saves the first-run workspace", async () => {
    const native = fakeNative(Promise.resolve(null));
    const store = await started(native);
    await vi.advanceTimersByTimeAsync(450);
    await native.answer();
    expect(store.getState().workspace.activeId).toBe("first-run");
    expect(native.saved).toEqual(["first-run"]);
  });

  it("three changes 100 ms apart make one save, 450 ms after the third", async () => {
    const native = fakeNative();
    const store = await started(native);
    for (const id of ["a", "b", "c"]) {
      store.setWorkspace(doc(id));
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(native.waiting).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(349);
    expect(native.waiting).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    await native.answer();
    expect(native.saved).toEqual(["c"]);
  });

  it("a change during a save keeps the status saving until the later save answers", async () => {
    const native = fakeNative();
    const store = await started(native);
    await vi.advanceTimersByTimeAsync(450);
    store.setWorkspace(doc("edited"));
    await native.answer();
    expect(store.getState().saveStatus).toBe("saving");
    await vi.advanceTimersByTimeAsync(450);
    await native.answer();
    expect(native.saved).toEqual(["loaded", "edited"]);
    expect(store.getState().saveStatus).toBe("saved");
  });

  it("a failed save shows its message and the next change tries again", async () => {
    const native = fakeNative();
    const store = await started(native);
    await vi.advanceTimersByTimeAsync(450);
    await native.answer("Disk dolu");
    expect(store.getState()).toMatchObject({ saveStatus: "error", storageError: "Disk dolu" });
    await vi.advanceTimersByTimeAsync(5000);
    expect(native.waiting).toHaveLength(0); // no retry without a change
    store.setWorkspace(doc("again"));
    await vi.advanceTimersByTimeAsync(450);
    await native.answer();
    expect(store.getState()).toMatchObject({ saveStatus: "saved", storageError: "" });
  });

  it("after a failed load nothing is ever saved and the message stays", async () => {
    const native = fakeNative(Promise.reject("Kayıt dosyası okunamadı"));
    const store = await started(native);
    expect(store.getState()).toMatchObject({
      ready: true,
      loadFailed: true,
      storageError: "Kayıt dosyası okunamadı",
      saveStatus: "",
    });
    store.setWorkspace(doc("edit"));
    await vi.advanceTimersByTimeAsync(5000);
    expect(native.waiting).toHaveLength(0);
    await expect(store.saveLatest()).resolves.toBe(false);
    expect(native.waiting).toHaveLength(0);
  });

  it("an answer that comes after the store was detached is ignored", async () => {
    let answer!: (value: Workspace) => void;
    const native = fakeNative(new Promise((resolve) => (answer = resolve)));
    const store = new WorkspaceStore(() => doc("first-run"), native.effects);
    const detach = store.attach();
    detach();
    answer(doc("late"));
    await vi.advanceTimersByTimeAsync(1000);
    expect(store.getState()).toMatchObject({ ready: false });
    expect(store.getState().workspace.activeId).toBe("first-run");
  });
});

describe("restore", () => {
  it("a failed restore shows the error, then saves the unchanged workspace and clears it", async () => {
    const native = fakeNative();
    const store = await started(native);
    await vi.advanceTimersByTimeAsync(450);
    await native.answer();
    const refused = expect(store.restoreWorkspace(doc("backup"))).rejects.toBe("Yedek yazılamadı");
    await native.answer("Yedek yazılamadı");
    await refused;
    expect(store.getState().storageError).toBe("Yedek yazılamadı");
    await vi.advanceTimersByTimeAsync(450);
    await native.answer();
    expect(native.saved).toEqual(["loaded", "backup", "loaded"]);
    expect(store.getState().storageError).toBe("");
    expect(native.reload).not.toHaveBeenCalled();
  });

  it("no edit made while a restore saves can overwrite the restored file", async () => {
    const native = fakeNative();
    const store = await started(native);
    store.setWorkspace(doc("pending edit"));
    await vi.advanceTimersByTimeAsync(450); // its save waits in the queue behind nothing
    const restoring = store.restoreWorkspace(doc("backup"));
    store.setWorkspace(doc("edit during restore"));
    await vi.advanceTimersByTimeAsync(450);
    await native.answer(); // the autosave asked for before the restore
    await native.answer(); // the restore
    await restoring;
    await vi.advanceTimersByTimeAsync(2000);
    expect(native.waiting).toHaveLength(0);
    expect(native.saved).toEqual(["pending edit", "backup"]);
    expect(native.reload).toHaveBeenCalledTimes(1);
  });

  it("an autosave still waiting in the queue when a restore begins is dropped", async () => {
    const native = fakeNative();
    const store = await started(native);
    await vi.advanceTimersByTimeAsync(450); // the first autosave is now saving
    store.setWorkspace(doc("queued"));
    await vi.advanceTimersByTimeAsync(450); // its save waits behind the first
    const restoring = store.restoreWorkspace(doc("backup"));
    await native.answer();
    await native.answer();
    await restoring;
    expect(native.saved).toEqual(["loaded", "backup"]);
  });
});

describe("recovery and the final save", () => {
  it("a recovery waits for the save under way, cancels the pending one and ends a failed load", async () => {
    const native = fakeNative(Promise.reject("bozuk"));
    const store = await started(native);
    await store.recover();
    expect(store.getState()).toMatchObject({ loadFailed: false, storageError: "" });
    expect(store.getState().workspace.activeId).toBe("recovered");
    await vi.advanceTimersByTimeAsync(450);
    await native.answer();
    expect(native.saved).toEqual(["recovered"]); // the next save refreshes the backup
  });

  it("a recovery runs behind a save already queued and drops the pending timer", async () => {
    const native = fakeNative();
    const store = await started(native);
    await vi.advanceTimersByTimeAsync(450);
    store.setWorkspace(doc("stale edit")); // its timer is pending when the recovery starts
    const recovering = store.recover();
    await native.answer();
    await recovering;
    await vi.advanceTimersByTimeAsync(450);
    await native.answer();
    expect(native.saved).toEqual(["loaded", "recovered"]);
  });

  it("a failed recovery changes nothing and passes the failure on", async () => {
    const native = fakeNative(Promise.reject("bozuk"));
    native.failRecovery("Yedek yok");
    const store = await started(native);
    await expect(store.recover()).rejects.toBe("Yedek yok");
    expect(store.getState()).toMatchObject({ loadFailed: true, storageError: "bozuk" });
  });

  it("the final save writes the newest document behind the autosave under way", async () => {
    const native = fakeNative();
    const store = await started(native);
    await vi.advanceTimersByTimeAsync(450);
    store.setWorkspace(doc("last"));
    const closing = store.saveLatest();
    await native.answer();
    await native.answer();
    await expect(closing).resolves.toBe(true);
    expect(native.saved).toEqual(["loaded", "last"]);
  });

  it("the final save takes the place of a waiting autosave, which a failed one leaves waiting", async () => {
    const native = fakeNative();
    const store = await started(native);
    await vi.advanceTimersByTimeAsync(450);
    await native.answer();
    store.setWorkspace(doc("last"));
    const closing = store.saveLatest();
    await native.answer();
    await expect(closing).resolves.toBe(true);
    await vi.advanceTimersByTimeAsync(autosaveMaxDelayMs);
    expect(native.started.map(({ id }) => id)).toEqual(["loaded", "last"]);
    expect(store.getState().saveStatus).toBe("saved");

    store.setWorkspace(doc("unsaved"));
    const failing = expect(store.saveLatest()).rejects.toBe("Disk dolu");
    await native.answer("Disk dolu");
    await failing;
    expect(store.getState().saveStatus).toBe("saving");
    await vi.advanceTimersByTimeAsync(autosaveDelayMs);
    await native.answer();
    expect(native.saved).toEqual(["loaded", "last", "unsaved", "unsaved"]);
    expect(store.getState().saveStatus).toBe("saved");
  });
});

describe("bounded autosave", () => {
  it.each([100, 300, autosaveDelayMs - 1])(
    "edits %i ms apart for 10 s are each saved 2 s after the first unsaved one, the last after the pause",
    async (gap) => {
      const native = fakeNative();
      const store = await started(native);
      await vi.advanceTimersByTimeAsync(autosaveDelayMs);
      await native.answer(); // the loaded document's own save
      native.started.length = 0;

      const begin = Date.now();
      let firstUnsaved: number | null = null;
      let edit = 0;
      while (Date.now() - begin < 10_000) {
        store.setWorkspace(doc(`edit ${++edit}`));
        firstUnsaved ??= Date.now();
        await vi.advanceTimersByTimeAsync(gap);
        if (native.waiting.length === 0) continue;
        const save = native.started[native.started.length - 1];
        expect(save).toEqual({ id: `edit ${edit}`, at: firstUnsaved + autosaveMaxDelayMs });
        firstUnsaved = null;
        await native.answer();
      }
      expect(native.started.length).toBeGreaterThanOrEqual(
        Math.floor(10_000 / (autosaveMaxDelayMs + gap)),
      );
      // Once the edits stop, the pause or the bound saves the rest, whichever comes first.
      const lastEditAt = Date.now() - gap;
      await vi.advanceTimersByTimeAsync(autosaveDelayMs);
      if (firstUnsaved !== null) {
        await native.answer();
        expect(native.started[native.started.length - 1]).toEqual({
          id: `edit ${edit}`,
          at: Math.min(lastEditAt + autosaveDelayMs, firstUnsaved + autosaveMaxDelayMs),
        });
      }
      expect(native.saved[native.saved.length - 1]).toBe(`edit ${edit}`);
      expect(store.getState().saveStatus).toBe("saved");
    },
  );
});

describe("a value moved into the credential store", () => {
  const row = (value: string, secretRef?: string): KeyValueRow => ({
    id: "v1",
    key: "token",
    value,
    enabled: true,
    ...(secretRef ? { secretRef } : {}),
  });
  const basic = (credentialRef?: string): Auth =>
    credentialRef
      ? { type: "basic", username: "ann", credentialRef }
      : { type: "basic", username: "ann", password: "s3cr3t" };
  const collection = (patch: Partial<Collection> = {}): Collection => ({
    id: "c1",
    name: "API",
    requests: [],
    variables: [row("s3cr3t")],
    environments: [{ id: "e1", name: "Dev", variables: [row("s3cr3t")] }],
    folders: [{ path: "Users", variables: [], auth: basic() }],
    ...patch,
  });
  const workspace = (
    activeId: string,
    patch: Partial<Collection> = {},
    globals = [row("s3cr3t")],
  ) =>
    ({ version: 1, activeId, collections: [collection(patch)], variables: globals }) as Workspace;

  const moved = "zintu.var.8f5c3b8e-0d5e-4b7a-9a53-3c1f4d2b1a01";
  const edits: Array<[string, (current: Workspace) => Workspace, boolean]> = [
    ["a global variable", () => workspace("after", {}, [row("", moved)]), true],
    ["a collection variable", () => workspace("after", { variables: [row("", moved)] }), true],
    [
      "an environment variable",
      () =>
        workspace("after", {
          environments: [{ id: "e1", name: "Dev", variables: [row("", moved)] }],
        }),
      true,
    ],
    [
      "a folder's authentication",
      () => workspace("after", { folders: [{ path: "Users", variables: [], auth: basic(moved) }] }),
      true,
    ],
    ["the collection's authentication", () => workspace("after", { auth: basic(moved) }), true],
    ["typing into a plain value", () => workspace("after", { variables: [row("s3cr3t!")] }), false],
    [
      "renaming a row already in the store",
      (current) => ({
        ...current,
        activeId: "after",
        collections: [{ ...current.collections[0], variables: [{ ...row("", moved), key: "t" }] }],
      }),
      false,
    ],
  ];

  it.each(edits)("%s: saved at once (%#)", async (_label, edit, atOnce) => {
    const before =
      _label === "renaming a row already in the store"
        ? workspace("before", { variables: [row("", moved)] })
        : workspace("before");
    const native = fakeNative(Promise.resolve(before));
    const store = await started(native);
    await vi.advanceTimersByTimeAsync(autosaveDelayMs);
    await native.answer();
    store.setWorkspace((current) => ({ ...current, activeId: "typing" })); // a pause under way
    await vi.advanceTimersByTimeAsync(autosaveDelayMs - 1);

    store.setWorkspace(edit);
    await vi.advanceTimersByTimeAsync(0);
    if (atOnce) {
      expect(native.waiting.map((save) => save.id)).toEqual(["after"]);
      await native.answer();
      expect(store.getState().saveStatus).toBe("saved");
      await vi.advanceTimersByTimeAsync(autosaveMaxDelayMs);
      expect(native.waiting).toHaveLength(0); // nothing left waiting to save it again
    } else {
      expect(native.waiting).toHaveLength(0);
      await vi.advanceTimersByTimeAsync(autosaveDelayMs);
      expect(native.waiting.map((save) => save.id)).toEqual(["after"]);
      await native.answer();
    }
  });

  it("saved at once behind a save under way, with the document as it is then", async () => {
    const native = fakeNative(Promise.resolve(workspace("before")));
    const store = await started(native);
    await vi.advanceTimersByTimeAsync(autosaveDelayMs); // the first save is under way
    store.setWorkspace(workspace("after", { variables: [row("", moved)] }));
    store.setWorkspace((current) => ({ ...current, activeId: "later" }));
    await native.answer();
    expect(native.waiting.map((save) => save.id)).toEqual(["later"]);
    await native.answer();
    expect(native.saved).toEqual(["before", "later"]);
  });
});
