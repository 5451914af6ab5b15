// @vitest-environment jsdom
import { act } from "react";
import { describe, expect, it, vi } from "vitest";
import {
  useTreeActions,
  type TreeActionOptions,
  type TreeActions,
} from "../../src/collections/useTreeActions";
import type { Workspace } from "../../src/core/workspace";
import { fire, mount, pointer, type, useComponentTests } from "../support/dom";
import { collection, savedRequest } from "../support/workspaceRecords";

useComponentTests();

// Twenty-one requests; the last keeps a header value in the credential store.
const requests = Array.from({ length: 21 }, (_, i) => savedRequest(`r${i}`, `Request ${i}`));
requests[20] = {
  ...requests[20],
  headers: [{ id: "h", key: "k", value: "", enabled: true, secretRef: "zintu.var.1" }],
};

function setUp(changes: Partial<TreeActionOptions> = {}) {
  let workspace: Workspace = {
    version: 1,
    activeId: "r0",
    collections: [collection("c", "API", { requests })],
  };
  const toast = vi.fn();
  const options: TreeActionOptions = {
    getWorkspace: () => workspace,
    setWorkspace: (update) => {
      workspace = update(workspace);
    },
    busyId: null,
    settingsShown: false,
    leaveSettings: vi.fn(),
    showRequests: vi.fn(),
    toast,
    clearToast: vi.fn(),
    setSearch: vi.fn(),
    openCollectionSettings: vi.fn(),
    openOrganisation: vi.fn(),
    copyText: vi.fn(),
    exportCollection: vi.fn(),
    readSecret: async () => "",
    writeSecret: async () => null,
    ...changes,
  };
  const current = { actions: null as unknown as TreeActions };
  function Root() {
    const actions = useTreeActions(options);
    current.actions = actions;
    return <div className="host">{actions.dialog}</div>;
  }
  mount(<Root />);
  const ids = () => workspace.collections[0].requests.map((r) => r.id);
  const collections = () => workspace.collections.map((c) => c.name);
  return { current, ids, collections, toast, options };
}

const dialogButton = (label: string) =>
  [...document.querySelectorAll<HTMLButtonElement>('[role="dialog"] button')].find(
    (button) => button.textContent === label,
  )!;

async function deleteRequest(actions: TreeActions, requestId: string) {
  await act(() => actions.onAction({ kind: "request", collectionId: "c", requestId }, "delete"));
  fire(dialogButton("Sil"), pointer("click"));
}

describe("the root's tree actions", () => {
  it("keeps the 20 newest deletes; undo restores the newest and forgets it", async () => {
    const { current, ids } = setUp();
    for (const request of requests) await deleteRequest(current.actions, request.id);
    expect(ids()).toEqual([]);
    expect(current.actions.snapshotCount).toBe(20);
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    act(() => current.actions.undo());
    expect(ids()).toEqual(["r20"]);
    expect(current.actions.snapshotCount).toBe(19);
    for (let i = 0; i < 19; i += 1) act(() => current.actions.undo());
    expect(ids()).toEqual(requests.slice(1).map((r) => r.id));
    act(() => current.actions.undo());
    expect(ids()).not.toContain("r0");
  });

  it("drops every snapshot on request", async () => {
    const { current } = setUp();
    await deleteRequest(current.actions, "r3");
    await deleteRequest(current.actions, "r4");
    expect(current.actions.snapshotCount).toBe(2);
    act(() => current.actions.dropSnapshots());
    expect(current.actions.snapshotCount).toBe(0);
  });

  it("opens each dialog afresh and closes it after a change", async () => {
    const { current, ids } = setUp();
    const target = { kind: "request", collectionId: "c", requestId: "r1" } as const;
    await act(() => current.actions.onAction(target, "rename"));
    const field = document.querySelector<HTMLInputElement>('[role="dialog"] input')!;
    type(field, "Renamed");
    await act(() => current.actions.onAction(target, "rename"));
    expect(document.querySelector<HTMLInputElement>('[role="dialog"] input')!.value).toBe(
      "Request 1",
    );
    fire(dialogButton("Kaydet"), pointer("click"));
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    expect(ids()).toHaveLength(21);
  });

  it("raises the working flag while a copy waits for the credential store", async () => {
    let release = () => {};
    const readSecret = () => new Promise<string>((resolve) => (release = () => resolve("x")));
    const { current, collections } = setUp({ readSecret });
    let done = Promise.resolve();
    await act(async () => {
      done = current.actions.onAction({ kind: "collection", collectionId: "c" }, "duplicate");
    });
    expect(current.actions.working).toBe(true);
    await act(async () => {
      release();
      await done;
    });
    expect(current.actions.working).toBe(false);
    expect(collections()).toEqual(["API", "API kopyası"]);
  });

  it("leaves Settings before opening a collection's settings", () => {
    const { current, options } = setUp({ settingsShown: true });
    current.actions.onManage("c");
    expect(options.leaveSettings).toHaveBeenCalled();
    expect(options.openCollectionSettings).toHaveBeenCalledWith("c", "");
  });
});
