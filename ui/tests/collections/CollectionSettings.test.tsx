// @vitest-environment jsdom
import { act } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { CollectionSettings } from "../../src/collections/CollectionSettings";
import { updateCollection } from "../../src/collections/collectionUpdates";
import type { Collection, Folder, KeyValueRow, Workspace } from "../../src/core/workspace";
import { mount, type, useComponentTests } from "../support/dom";
import { collection, savedRequest } from "../support/workspaceRecords";
import {
  button,
  byLabel,
  saveBearer,
  byTitle,
  choose,
  click,
  errorText,
  settle,
} from "./editorDom";
import { vault } from "./fakeVault";
import { TestStore, WithStore } from "./storeHarness";

vi.mock("../../src/core/commands", async (importOriginal) =>
  (await import("./fakeVault")).commandsMock(await importOriginal()),
);

useComponentTests();
beforeEach(() => vault.reset());

const row = (id: string, key: string, value = ""): KeyValueRow => ({
  id,
  key,
  value,
  enabled: true,
});

// The settings of collection "c" as the root shows them: changes applied by the collection's id
// to the latest workspace.
function start(
  extra: Partial<Collection> = {},
  initialScope?: string,
  globals: KeyValueRow[] = [],
) {
  const store = new TestStore({
    version: 1,
    activeId: "",
    variables: globals,
    collections: [collection("c", "Shop", extra)],
  });
  const onExport = vi.fn();
  const exportCollection = vi.fn((c: Collection) => `export of ${c.name}`);
  mount(
    <WithStore store={store}>
      {(workspace, setWorkspace) => {
        const shown = workspace.collections.find((c) => c.id === "c");
        return (
          shown && (
            <CollectionSettings
              collection={shown}
              onChange={(update) =>
                setWorkspace((current) => updateCollection(current, "c", update))
              }
              onExport={onExport}
              exportCollection={exportCollection}
              initialScope={initialScope}
              globalVariables={workspace.variables}
            />
          )
        );
      }}
    </WithStore>,
  );
  return { store, onExport, exportCollection };
}

const only = (w: Workspace) => w.collections[0];
const folderPaths = (w: Workspace) => only(w).folders?.map((f) => f.path);
const scopeSelect = () => byLabel<HTMLSelectElement>("Klasör kapsamı");
const inRequests = (...folders: string[]) =>
  folders.map((folder, i) => savedRequest(`r${i}`, `R${i}`, "GET", folder));
const record = (path: string, extra: Partial<Folder> = {}): Folder => ({
  path,
  variables: [],
  ...extra,
});

describe("the collection", () => {
  it("takes every keystroke of its name, an empty one included", () => {
    const { store } = start();
    type(byLabel("Koleksiyon adı"), " Shop 2 ");
    expect(only(store.workspace).name).toBe(" Shop 2 ");
    type(byLabel("Koleksiyon adı"), "");
    expect(only(store.workspace).name).toBe("");
  });

  it("exports under its name with the export's text", () => {
    const { onExport, exportCollection } = start();
    click(button(" Projeyi dışa aktar"));
    expect(exportCollection).toHaveBeenCalledWith(expect.objectContaining({ id: "c" }));
    expect(onExport).toHaveBeenCalledWith("Shop.tolvane.json", "export of Shop");
  });
});

describe("adding folders", () => {
  it("creates a nested record from a typed path and selects it", () => {
    const { store } = start({ folders: [record("Users")] });
    const path = byLabel("Yeni klasör yolu");
    type(path, "Users/Admin");
    click(button(" Klasör ekle"));
    expect(folderPaths(store.workspace)).toEqual(["Users", "Users / Admin"]);
    expect(scopeSelect().value).toBe("Users / Admin");
    expect(byLabel("Klasörün yeni adı").value).toBe("Users / Admin");
    expect(path.value).toBe("");
  });

  it.each([
    ["a path of separators only", " / "],
    ["a folder known from a request", "A"],
    ["an existing record", "B"],
  ])("refuses %s and keeps the collection", (_, typed) => {
    const { store } = start({ folders: [record("B")], requests: inRequests("A / X") });
    const before = store.workspace;
    type(byLabel("Yeni klasör yolu"), typed);
    click(button(" Klasör ekle"));
    expect(errorText()).toBe("Bu klasör zaten var veya adı boş.");
    expect(store.workspace).toBe(before);
    type(byLabel("Yeni klasör yolu"), "C");
    click(button(" Klasör ekle"));
    expect(errorText()).toBeNull();
  });

  it("cannot be pressed with a blank path", () => {
    start();
    type(byLabel("Yeni klasör yolu"), "  ");
    expect(button(" Klasör ekle").disabled).toBe(true);
  });
});

describe("the edited scope", () => {
  it("lists the collection defaults and every folder path", () => {
    start({ folders: [record("B")], requests: inRequests("A / X") }, "A");
    expect([...scopeSelect().options].map((o) => o.text)).toEqual([
      "Koleksiyon varsayılanları",
      "A",
      "A / X",
      "B",
    ]);
    expect(scopeSelect().value).toBe("A");
    choose(scopeSelect(), "");
    expect(document.querySelector('[aria-label="Klasörün yeni adı"]')).toBeNull();
    expect(document.querySelector("h3")!.textContent).toBe("Koleksiyon kimlik doğrulaması");
    choose(scopeSelect(), "B");
    expect(byLabel("Klasörün yeni adı").value).toBe("B");
  });

  it("creates the record of a folder known only from its requests when its variables change", () => {
    const { store } = start({ requests: inRequests("A / B") }, "A / B");
    click(button(" Değişken ekle"));
    type(byLabel("Değişken adı"), "k");
    expect(only(store.workspace).folders).toEqual([
      record("A / B", { variables: [expect.objectContaining({ key: "k" })] }),
    ]);
  });

  it("offers the variables that apply inside the folder", () => {
    start(
      {
        variables: [row("c", "fromCollection", "1")],
        folders: [record("A", { variables: [row("f", "fromFolder", "x")] }), record("B")],
        environments: [{ id: "e", name: "E", variables: [row("e", "fromEnvironment")] }],
        activeEnvironmentId: "e",
      },
      "A",
      [row("g", "fromGlobal")],
    );
    const field = byLabel("fromFolder değeri");
    act(() => field.focus());
    type(field, "{{from");
    const offered = [...document.querySelectorAll(".completion-menu code")].map(
      (c) => c.textContent,
    );
    expect(offered).toEqual(["fromGlobal", "fromCollection", "fromFolder", "fromEnvironment"]);
  });
});

describe("renaming a folder", () => {
  it("moves it and everything under it", () => {
    const { store } = start(
      { folders: [record("A"), record("A / X")], requests: inRequests("A / X", "AB") },
      "A",
    );
    type(byLabel("Klasörün yeni adı"), "B/C");
    click(button(" Adını değiştir"));
    expect(folderPaths(store.workspace)).toEqual(["B / C", "B / C / X"]);
    expect(only(store.workspace).requests.map((r) => r.folder)).toEqual(["B / C / X", "AB"]);
    expect(scopeSelect().value).toBe("B / C");
    expect(byLabel("Klasörün yeni adı").value).toBe("B / C");
  });

  it.each<[string, Folder[], string, string, string]>([
    ["to an empty name", [record("A")], "A", " / ", "Klasör adı boş olamaz."],
    ["onto another record", [record("A"), record("B")], "A", "B", "Bu klasör adı zaten var."],
    [
      "when a folder under it would land on a record",
      [record("X / C"), record("P / C")],
      "X",
      "P",
      "Bu klasör adı zaten var.",
    ],
  ])("is refused %s and keeps the collection", (_, folders, from, typed, message) => {
    const { store } = start({ folders }, from);
    const before = store.workspace;
    type(byLabel("Klasörün yeni adı"), typed);
    click(button(" Adını değiştir"));
    expect(errorText()).toBe(message);
    expect(store.workspace).toBe(before);
    expect(scopeSelect().value).toBe(from);
  });

  it("merges into a folder known only from requests", () => {
    const { store } = start({ folders: [record("A")], requests: inRequests("B", "A") }, "A");
    type(byLabel("Klasörün yeni adı"), "B");
    click(button(" Adını değiştir"));
    expect(folderPaths(store.workspace)).toEqual(["B"]);
    expect(only(store.workspace).requests.map((r) => r.folder)).toEqual(["B", "B"]);
    expect(errorText()).toBeNull();
  });
});

describe("authentication", () => {
  it("edits the collection's default without inherit and a folder's with it", () => {
    start({ folders: [record("A")] });
    expect(byLabel<HTMLSelectElement>("Auth türü").options[0].value).toBe("none");
    choose(scopeSelect(), "A");
    expect(document.querySelectorAll("h3")[1].textContent).toBe("Klasör kimlik doğrulaması");
    expect(byLabel<HTMLSelectElement>("Auth türü").value).toBe("inherit");
  });

  it("saves into the folder record, or the collection at the root", async () => {
    const { store } = start({ requests: inRequests("A") }, "A");
    choose(byLabel<HTMLSelectElement>("Auth türü"), "none");
    click(button("Auth ayarlarını kaydet"));
    choose(scopeSelect(), "");
    choose(byLabel<HTMLSelectElement>("Auth türü"), "basic");
    click(document.querySelector<HTMLInputElement>(".check-label input")!);
    type(byLabel("Kullanıcı adı"), "u");
    click(button("Auth ayarlarını kaydet"));
    await settle();
    expect(only(store.workspace).folders).toEqual([record("A", { auth: { type: "none" } })]);
    expect(only(store.workspace).auth).toEqual({ type: "basic", username: "u", password: "" });
  });

  it("discards unsaved edits when the scope changes", () => {
    start({ folders: [record("A", { auth: { type: "none" } })] }, "A");
    choose(byLabel<HTMLSelectElement>("Auth türü"), "bearer");
    choose(scopeSelect(), "");
    choose(scopeSelect(), "A");
    expect(byLabel<HTMLSelectElement>("Auth türü").value).toBe("none");
  });

  it("lands in the folder it was saved for after the scope changed during the store's wait", async () => {
    const { store } = start({ folders: [record("A"), record("B")] }, "A");
    vault.hold();
    saveBearer();
    choose(scopeSelect(), "B");
    vault.open();
    await settle();
    const [[, reference]] = vault.writes();
    expect(only(store.workspace).folders).toEqual([
      record("A", { auth: { type: "bearer", location: "header", credentialRef: reference } }),
      record("B"),
    ]);
    expect(byLabel<HTMLSelectElement>("Auth türü").value).toBe("inherit");
  });

  it("is dropped when the folder was renamed during the store's wait", async () => {
    const { store } = start({ folders: [record("A")] }, "A");
    vault.hold();
    saveBearer();
    type(byLabel("Klasörün yeni adı"), "Z");
    click(button(" Adını değiştir"));
    const renamed = store.workspace;
    vault.open();
    await settle();
    expect(store.workspace).toBe(renamed);
    expect(only(store.workspace).folders).toEqual([record("Z")]);
  });
});

describe("a variable moved to the credential store", () => {
  it("lands in the folder it started in after the scope changed meanwhile", async () => {
    const { store } = start(
      { folders: [record("A", { variables: [row("a", "k", "v")] }), record("B")] },
      "A",
    );
    vault.hold();
    click(byTitle("Değeri güvenli depoya taşı"));
    choose(scopeSelect(), "B");
    vault.open();
    await settle();
    const [[, reference]] = vault.writes();
    expect(only(store.workspace).folders).toEqual([
      record("A", { variables: [{ ...row("a", "k"), secretRef: reference }] }),
      record("B"),
    ]);
  });
});
