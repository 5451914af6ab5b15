// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from "vitest";
import { AuthEditor } from "../../src/collections/AuthEditor";
import { setRequestAuth, updateCollection } from "../../src/collections/collectionUpdates";
import { isBusy } from "../../src/core/busy";
import type { Auth, SavedRequest, Workspace } from "../../src/core/workspace";
import { mount, type, useComponentTests } from "../support/dom";
import { collection, savedRequest } from "../support/workspaceRecords";
import { button, byLabel, choose, click, errorText, saveBearer, settle } from "./editorDom";
import { vault } from "./fakeVault";
import { TestStore, WithStore } from "./storeHarness";

vi.mock("../../src/core/commands", async (importOriginal) =>
  (await import("./fakeVault")).commandsMock(await importOriginal()),
);

useComponentTests();
beforeEach(() => vault.reset());

const request = (id: string, auth?: Auth): SavedRequest => ({
  ...savedRequest(id, id.toUpperCase()),
  ...(auth ? { auth } : {}),
});

// The editor over the active request, written back by the request's id as the request editor
// does; `keyed` re-creates it for each request.
function start(requests: SavedRequest[], { keyed = true, allowInherit = true } = {}) {
  const store = new TestStore({
    version: 1,
    activeId: requests[0].id,
    collections: [collection("c", "C", { requests })],
  });
  const view = mount(null);
  const render = (inherit: boolean) =>
    view.render(
      <WithStore store={store}>
        {(workspace, setWorkspace) => {
          const active = workspace.collections[0].requests.find(
            (r) => r.id === workspace.activeId,
          )!;
          const onChange = (auth: Auth) =>
            setWorkspace((current) =>
              updateCollection(current, "c", (c) => setRequestAuth(c, active.id, auth)),
            );
          return (
            <AuthEditor
              key={keyed ? active.id : "one"}
              auth={active.auth}
              onChange={onChange}
              allowInherit={inherit}
            />
          );
        }}
      </WithStore>,
    );
  render(allowInherit);
  return { store, allowInherit: render };
}

const authOf = (w: Workspace, id: string) =>
  w.collections[0].requests.find((r) => r.id === id)?.auth;
const items = () => Object.fromEntries([...vault.items].map(([k, v]) => [k, JSON.parse(v)]));
const save = () => click(button("Auth ayarlarını kaydet"));
const typeSelect = () => byLabel<HTMLSelectElement>("Auth türü");
const authReference = /^zintu\.auth\.[0-9a-f-]{36}$/;

describe("the form", () => {
  it("offers inherit only where it is allowed", () => {
    const { allowInherit } = start([request("a")]);
    expect([...typeSelect().options].map((o) => o.text)).toEqual([
      "Üst kapsamdan miras al",
      "Yok",
      "Basic Auth",
      "Bearer Token",
      "API Key",
    ]);
    expect(typeSelect().value).toBe("inherit");
    allowInherit(false);
    expect(typeSelect().value).toBe("none");
    expect(typeSelect().options[0].text).toBe("Yok");
  });

  it.each<[string, Auth, string[], string[], string[]]>([
    [
      "a plain basic setting",
      { type: "basic", username: "u", password: "p" },
      ["Kullanıcı adı", "Parola"],
      ["u", "p"],
      ["Kullanıcı adı", "Parola"],
    ],
    [
      "a keychain basic setting",
      { type: "basic", credentialRef: "zintu.auth.x" },
      ["Kullanıcı adı", "Parola"],
      ["", ""],
      ["Kayıtlı · değiştirmek için girin", "Kayıtlı · değiştirmek için girin"],
    ],
    ["a bearer setting", { type: "bearer" }, ["Bearer token"], [""], ["{{token}}"]],
    [
      "a keychain API key",
      { type: "apikey", key: "X-Key", credentialRef: "zintu.auth.x" },
      ["API key adı", "API key değeri"],
      ["X-Key", ""],
      ["API key adı", "Kayıtlı · değiştirmek için girin"],
    ],
  ])("shows %s", (_, auth, labels, values, placeholders) => {
    start([request("a", auth)]);
    const fields = labels.map((label) => byLabel(label));
    expect(fields.map((f) => f.value)).toEqual(values);
    expect(fields.map((f) => f.placeholder)).toEqual(placeholders);
    expect(fields.map((f) => f.type)).toEqual(
      labels.map((l) =>
        ["Parola", "Bearer token", "API key değeri"].includes(l) ? "password" : "text",
      ),
    );
  });

  it("shows the API key's location, by default in the header", () => {
    start([request("a", { type: "apikey" })]);
    const location = byLabel<HTMLSelectElement>("Konum");
    expect(location.value).toBe("header");
    expect([...location.options].map((o) => o.text)).toEqual(["Header", "Query parametresi"]);
  });

  it("holds a draft while it has unsaved edits", async () => {
    start([request("a", { type: "bearer" })]);
    expect(isBusy()).toBe(false);
    type(byLabel("Bearer token"), "t");
    expect(isBusy()).toBe(true);
    save();
    await settle();
    expect(isBusy()).toBe(false);
  });
});

const keepInKeychain = () => document.querySelector<HTMLInputElement>(".check-label input")!;

describe("saving", () => {
  it("keeps the stored token of a keychain bearer setting saved again untouched", async () => {
    vault.items.set("zintu.auth.b", '{"token":"t"}');
    const { store } = start([request("a", { type: "bearer", credentialRef: "zintu.auth.b" })]);
    vault.hold();
    save();
    expect(button("Kaydediliyor…").disabled).toBe(true);
    vault.open();
    await settle();
    expect(vault.calls.map(([name]) => name)).toEqual(["get_secret", "set_secret"]);
    expect(items()).toEqual({ "zintu.auth.b": { token: "t" } });
    expect(authOf(store.workspace, "a")).toEqual({
      type: "bearer",
      location: "header",
      credentialRef: "zintu.auth.b",
    });
    expect(document.querySelector(".auth-save")!.textContent).toBe(
      "Auth ayarlarını kaydetKaydedildi",
    );
    type(byLabel("Bearer token"), "t2");
    expect(document.querySelector(".auth-save")!.textContent).toBe("Auth ayarlarını kaydet");
  });

  it("writes a keychain basic setting in plain when the store is turned off", async () => {
    vault.items.set("zintu.auth.b", '{"username":"u","password":"p"}');
    const { store } = start([request("a", { type: "basic", credentialRef: "zintu.auth.b" })]);
    click(keepInKeychain());
    expect(isBusy()).toBe(true);
    save();
    await settle();
    expect(authOf(store.workspace, "a")).toEqual({ type: "basic", username: "u", password: "p" });
    expect(vault.writes()).toEqual([]);
  });

  it("stores only an API key's value and keeps its name and location in the setting", async () => {
    const { store } = start([request("a")]);
    choose(typeSelect(), "apikey");
    type(byLabel("API key adı"), "X-Key");
    type(byLabel("API key değeri"), "v");
    choose(byLabel<HTMLSelectElement>("Konum"), "query");
    save();
    await settle();
    const setting = authOf(store.workspace, "a")!;
    expect(setting).toEqual({
      type: "apikey",
      key: "X-Key",
      location: "query",
      credentialRef: expect.stringMatching(authReference),
    });
    expect(items()).toEqual({ [setting.credentialRef!]: { value: "v" } });
  });

  it("discards the reference when inherit is saved", async () => {
    const { store } = start([request("a", { type: "bearer", credentialRef: "zintu.auth.b" })]);
    choose(typeSelect(), "inherit");
    expect(document.querySelector(".check-label")).toBeNull();
    save();
    await settle();
    expect(authOf(store.workspace, "a")).toEqual({ type: "inherit" });
    expect(vault.calls).toEqual([]);
  });

  it("fails in the Browser preview and leaves the setting unchanged", async () => {
    vault.preview = true;
    const { store } = start([request("a")]);
    const before = store.workspace;
    choose(typeSelect(), "basic");
    type(byLabel("Kullanıcı adı"), "u");
    save();
    await settle();
    expect(errorText()).toBe("Güvenli sır saklama yalnızca masaüstünde kullanılabilir.");
    expect(store.workspace).toBe(before);
    expect(byLabel("Kullanıcı adı").value).toBe("u");
    expect(button("Auth ayarlarını kaydet").disabled).toBe(false);
  });
});

describe("an item missing on this device", () => {
  const held: Auth = { type: "basic", credentialRef: "zintu.auth.gone" };

  it("fails a save that keeps a stored field, telling to re-enter", async () => {
    const { store } = start([request("a", held)]);
    type(byLabel("Parola"), "p");
    save();
    await settle();
    expect(errorText()).toBe(
      "Gizli değer bu cihazda bulunamadı veya erişim reddedildi. Yeniden girip kaydedin.",
    );
    expect(authOf(store.workspace, "a")).toEqual(held);
  });

  it("is written again, without a read, once every secret field is typed anew", async () => {
    const { store } = start([request("a", held)]);
    type(byLabel("Kullanıcı adı"), "u");
    type(byLabel("Parola"), "p");
    save();
    await settle();
    expect(vault.calls).toEqual([
      ["set_secret", "zintu.auth.gone", '{"username":"u","password":"p"}'],
    ]);
    expect(authOf(store.workspace, "a")).toEqual({ ...held, location: "header" });
    expect(errorText()).toBeNull();
  });
});

describe("a save after the credential store's wait", () => {
  it.each([
    ["re-created", true],
    ["given", false],
  ])("lands in the request it started for when the editor is %s for another", async (_, keyed) => {
    const { store } = start([request("a"), request("b", { type: "none" })], { keyed });
    vault.hold();
    saveBearer();
    store.edit((w) => ({ ...w, activeId: "b" }));
    expect(typeSelect().value).toBe("none");
    vault.open();
    await settle();
    const [[, reference]] = vault.writes();
    expect(authOf(store.workspace, "a")).toEqual({
      type: "bearer",
      location: "header",
      credentialRef: reference,
    });
    expect(authOf(store.workspace, "b")).toEqual({ type: "none" });
    expect(typeSelect().value).toBe("none");
  });

  it("keeps the edits made meanwhile", async () => {
    const { store } = start([request("a"), request("b")]);
    vault.hold();
    saveBearer();
    store.edit((w) =>
      updateCollection(w, "c", (c) => ({
        ...c,
        name: "Renamed",
        requests: c.requests.map((r) => (r.id === "a" ? { ...r, url: "https://x" } : r)),
      })),
    );
    vault.open();
    await settle();
    const saved = store.workspace.collections[0];
    expect(saved.name).toBe("Renamed");
    expect(saved.requests[0]).toMatchObject({ url: "https://x", auth: { type: "bearer" } });
  });

  it("is dropped when the request was removed meanwhile", async () => {
    const { store } = start([request("a"), request("b")]);
    vault.hold();
    saveBearer();
    store.edit((w) =>
      updateCollection({ ...w, activeId: "b" }, "c", (c) => ({
        ...c,
        requests: c.requests.slice(1),
      })),
    );
    const removed = store.workspace;
    vault.open();
    await settle();
    expect(store.workspace).toBe(removed);
  });
});

describe("reloading the form", () => {
  it("keeps the form after its own save and reloads it for another setting", async () => {
    const { store } = start([request("a", { type: "none" })]);
    choose(typeSelect(), "bearer");
    type(byLabel("Bearer token"), "t");
    click(keepInKeychain());
    save();
    await settle();
    expect(typeSelect().value).toBe("bearer");
    expect(byLabel("Bearer token").value).toBe("t");
    expect(document.querySelector(".auth-save")!.textContent).toContain("Kaydedildi");
    // An undo gives the earlier setting back.
    store.edit((w) => updateCollection(w, "c", (c) => setRequestAuth(c, "a", { type: "none" })));
    expect(typeSelect().value).toBe("none");
    expect(document.querySelector(".auth-save")!.textContent).not.toContain("Kaydedildi");
    expect(keepInKeychain()).toBeNull();
    choose(typeSelect(), "basic");
    expect(keepInKeychain().checked).toBe(false);
  });

  it.each<[string, Auth | undefined]>([
    ["a request without a setting", undefined],
    ["a request with its own setting", { type: "none" }],
  ])("reloads for %s when the editor is given another request", (_, other) => {
    const { store } = start([request("a", { type: "basic", username: "u" }), request("b", other)], {
      keyed: false,
    });
    store.edit((w) => ({ ...w, activeId: "b" }));
    expect(typeSelect().value).toBe(other?.type ?? "inherit");
  });

  it("reloads when the setting it saved comes back after another one", async () => {
    const { store: s } = start([request("a", { type: "none" })]);
    choose(typeSelect(), "bearer");
    click(keepInKeychain());
    save();
    await settle();
    const saved = authOf(s.workspace, "a")!;
    s.edit((w) => updateCollection(w, "c", (c) => setRequestAuth(c, "a", { type: "none" })));
    s.edit((w) => updateCollection(w, "c", (c) => setRequestAuth(c, "a", saved)));
    expect(typeSelect().value).toBe("bearer");
  });
});
