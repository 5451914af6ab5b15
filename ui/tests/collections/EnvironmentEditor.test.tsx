// @vitest-environment jsdom
import { act } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { EnvironmentEditor } from "../../src/collections/EnvironmentEditor";
import { isBusy } from "../../src/core/busy";
import { setInterfaceLanguage, translate, type Language } from "../../src/core/i18n";
import type { Collection, KeyValueRow, Workspace } from "../../src/core/workspace";
import { mount, pointer, fire, type, useComponentTests } from "../support/dom";
import { collection } from "../support/workspaceRecords";
import { button, byLabel, byTitle, choose, click, errorText, settle } from "./editorDom";
import { vault } from "./fakeVault";
import { TestStore, WithStore } from "./storeHarness";

vi.mock("../../src/core/commands", async (importOriginal) =>
  (await import("./fakeVault")).commandsMock(await importOriginal()),
);

useComponentTests();
beforeEach(() => vault.reset());

const row = (id: string, key: string, extra: Partial<KeyValueRow> = {}): KeyValueRow => ({
  id,
  key,
  value: "",
  enabled: true,
  ...extra,
});

function start(extra: Partial<Collection> = {}, variables?: KeyValueRow[]) {
  const store = new TestStore({
    version: 1,
    activeId: "",
    collections: [collection("c", "C", extra)],
    ...(variables ? { variables } : {}),
  });
  mount(
    <WithStore store={store}>
      {(workspace, setWorkspace) => (
        <EnvironmentEditor
          workspace={workspace}
          collection={workspace.collections[0]}
          onChange={setWorkspace}
        />
      )}
    </WithStore>,
  );
  return store;
}

const only = (w: Workspace) => w.collections[0];
const environment = (w: Workspace, id: string) => only(w).environments?.find((e) => e.id === id);
const referencePattern =
  /^zintu\.var\.[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$/;

describe("moving a value to the credential store", () => {
  it("stores a plain value under a new reference with exactly one write", async () => {
    const store = start({ variables: [row("a", "token", { value: "abc" })] });
    const lock = byTitle("Değeri güvenli depoya taşı");
    click(lock);
    click(lock);
    await settle();
    expect(vault.writes()).toHaveLength(1);
    const [[, reference, value]] = vault.writes();
    expect(value).toBe("abc");
    expect(reference).toMatch(referencePattern);
    expect(only(store.workspace).variables).toEqual([
      row("a", "token", { value: "", secretRef: reference }),
    ]);
    expect(byTitle("Gizli değeri güncelle").querySelector(".secure-icon")).not.toBeNull();
  });

  it("refuses a keychain row without a typed value and changes nothing", async () => {
    const held = row("a", "token", { secretRef: "zintu.var.t" });
    const store = start({ variables: [held] });
    const before = store.workspace;
    click(byTitle("Gizli değeri güncelle"));
    await settle();
    expect(errorText()).toBe("Gizli değeri girin.");
    expect(vault.calls).toEqual([]);
    expect(store.workspace).toBe(before);
  });

  it("keeps a typed replacement out of the row and rewrites the same reference with it", async () => {
    const held = row("a", "token", { secretRef: "zintu.var.t" });
    const store = start({ variables: [held] });
    const field = byLabel("token değeri");
    expect(field.type).toBe("password");
    type(field, "new secret");
    expect(only(store.workspace).variables).toEqual([held]);
    expect(isBusy()).toBe(true);
    click(byTitle("Gizli değeri güncelle"));
    await settle();
    expect(vault.writes()).toEqual([["set_secret", "zintu.var.t", "new secret"]]);
    expect(byLabel("token değeri").value).toBe("");
    expect(only(store.workspace).variables).toEqual([held]);
    expect(isBusy()).toBe(false);
  });

  it("keeps the row and the typed text when the store refuses, and shows why", async () => {
    const held = row("a", "token", { secretRef: "zintu.var.t" });
    start({ variables: [held] });
    vault.preview = true;
    type(byLabel("token değeri"), "v");
    click(byTitle("Gizli değeri güncelle"));
    await settle();
    expect(errorText()).toBe("Güvenli sır saklama yalnızca masaüstünde kullanılabilir.");
    expect(byLabel("token değeri").value).toBe("v");
  });

  const noKeyring =
    "Bu sistemde kurulu bir anahtarlık yok. Gizli değerleri saklamak için bir anahtarlık oluşturun.";
  const unreachable = "Sistem güvenli deposuna erişilemedi.";

  it.each<[string, Language, string, string]>([
    ["has no keyring", "tr", noKeyring, noKeyring],
    [
      "has no keyring",
      "en",
      noKeyring,
      "No keyring is set up on this system. Create one to store secret values.",
    ],
    ["cannot be reached", "tr", unreachable, unreachable],
    ["cannot be reached", "en", unreachable, "Could not reach the system credential store."],
  ])("says so when the store %s, in %s, and moves nothing", async (_, language, refusal, shown) => {
    setInterfaceLanguage(language);
    const store = start({ variables: [row("a", "token", { value: "abc" })] });
    const before = store.workspace;
    vault.writeRefusal = refusal;
    click(byTitle(translate("Değeri güvenli depoya taşı")));
    await settle();
    expect(errorText()).toBe(shown);
    expect(store.workspace).toBe(before);
  });

  it("disables the table's buttons while a write runs", async () => {
    start({ variables: [row("a", "a", { value: "1" }), row("b", "b", { value: "2" })] });
    vault.hold();
    click(byTitle("Değeri güvenli depoya taşı"));
    const titles = ["Değeri güvenli depoya taşı", "Değişkeni kaldır"];
    expect(titles.flatMap((t) => [0, 1].map((i) => byTitle(t, i).disabled))).toEqual(
      Array(4).fill(true),
    );
    expect(button(" Değişken ekle").disabled).toBe(true);
    vault.open();
    await settle();
    expect(byTitle("Değeri güvenli depoya taşı").disabled).toBe(false);
  });
});

describe("a write after the credential store's wait", () => {
  const dev = () => ({
    environments: [{ id: "dev", name: "Dev", variables: [row("a", "token", { value: "abc" })] }],
    activeEnvironmentId: "dev",
  });

  it("is dropped when the environment was removed meanwhile", async () => {
    const store = start(dev());
    vi.spyOn(window, "confirm").mockReturnValue(true);
    vault.hold();
    click(byTitle("Değeri güvenli depoya taşı"));
    click(button(" Ortamı kaldır"));
    expect(only(store.workspace).environments).toEqual([]);
    const removed = store.workspace;
    vault.open();
    await settle();
    expect(vault.writes()).toHaveLength(1);
    expect(store.workspace).toBe(removed);
  });

  it("keeps the edits made meanwhile", async () => {
    const store = start(dev());
    vault.hold();
    click(byTitle("Değeri güvenli depoya taşı"));
    type(byLabel("Değişken adı"), "secret_token");
    type(byLabel("Ortam adı"), "Development");
    vault.open();
    await settle();
    const [[, reference]] = vault.writes();
    expect(environment(store.workspace, "dev")).toEqual({
      id: "dev",
      name: "Development",
      variables: [row("a", "secret_token", { secretRef: reference })],
    });
  });

  it("lands in the list it started from after the editor switched to another", async () => {
    const store = start({ ...dev(), variables: [row("c", "host", { value: "h" })] });
    vault.hold();
    click(byTitle("Değeri güvenli depoya taşı"));
    choose(byLabel<HTMLSelectElement>("Değişken kapsamı"), "collection");
    vault.open();
    await settle();
    const [[, reference]] = vault.writes();
    expect(environment(store.workspace, "dev")!.variables).toEqual([
      row("a", "token", { secretRef: reference }),
    ]);
    expect(only(store.workspace).variables).toEqual([row("c", "host", { value: "h" })]);
  });
});

describe("rows", () => {
  it("edit the enabled flag, name and value in place and add and remove rows", () => {
    const store = start({ variables: [row("a", "host", { value: "1" })] });
    click(byLabel("host değişkeni etkin"));
    type(byLabel("host değeri"), "2");
    type(byLabel("Değişken adı"), "base");
    click(button(" Değişken ekle"));
    expect(byLabel("Yeni değişken").placeholder).toBe("Değer veya {{diğer_değişken}}");
    click(byTitle("Değişkeni kaldır", 1));
    expect(only(store.workspace).variables).toEqual([
      row("a", "base", { value: "2", enabled: false }),
    ]);
  });

  it("offer enable, add and remove in their menu", () => {
    const store = start({ variables: [row("a", "host", { enabled: false })] });
    const line = document.querySelector(".variable-row")!;
    fire(line, pointer("contextmenu", { clientX: 5, clientY: 5 }));
    const menu = document.querySelector('[role="menu"]')!;
    expect(menu.getAttribute("aria-label")).toBe("host işlemleri");
    const items = [...menu.querySelectorAll('[role="menuitem"]')].map((b) => b.textContent);
    expect(items).toEqual(["Değişkeni etkinleştir", "Değişken ekle", "Değişkeni kaldır"]);
    click(menu.querySelector<HTMLButtonElement>('[role="menuitem"]')!);
    expect(only(store.workspace).variables[0].enabled).toBe(true);
  });
});

describe("scopes and environments", () => {
  it("starts on the active environment and switches lists without changing it", () => {
    const store = start(
      {
        variables: [row("c", "fromCollection")],
        environments: [{ id: "dev", name: "Dev", variables: [row("d", "fromDev")] }],
        activeEnvironmentId: "dev",
      },
      [row("g", "fromGlobal")],
    );
    const scope = byLabel<HTMLSelectElement>("Değişken kapsamı");
    expect([...scope.options].map((o) => o.text)).toEqual([
      "Genel değişkenler",
      "Koleksiyon varsayılanları",
      "Dev",
    ]);
    expect(byLabel("Değişken adı").value).toBe("fromDev");
    choose(scope, "global");
    expect(byLabel("Değişken adı").value).toBe("fromGlobal");
    click(button(" Değişken ekle"));
    expect(store.workspace.variables).toHaveLength(2);
    expect(only(store.workspace).activeEnvironmentId).toBe("dev");
  });

  it("adds an environment as the active one and edits it at once", () => {
    const store = start();
    const name = byLabel("Yeni ortam adı");
    type(name, "   ");
    expect(button(" Ortam ekle").disabled).toBe(true);
    type(name, "  Staging ");
    click(button(" Ortam ekle"));
    const [created] = only(store.workspace).environments!;
    expect(created).toMatchObject({ name: "Staging", variables: [] });
    expect(only(store.workspace).activeEnvironmentId).toBe(created.id);
    expect(byLabel<HTMLSelectElement>("Değişken kapsamı").value).toBe(created.id);
    expect(name.value).toBe("");
    type(byLabel("Ortam adı"), " ");
    expect(only(store.workspace).environments![0].name).toBe(" ");
  });

  it.each([
    [true, undefined, "collection"],
    [false, "dev", "dev"],
  ])("removal confirmed %s leaves active %s and the editor on %s", (yes, active, scope) => {
    const store = start({
      environments: [{ id: "dev", name: "Dev", variables: [] }],
      activeEnvironmentId: "dev",
    });
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(yes);
    click(button(" Ortamı kaldır"));
    expect(confirm).toHaveBeenCalledWith("Bu ortam ve değerleri kaldırılsın mı?");
    expect(only(store.workspace).activeEnvironmentId).toBe(active);
    expect(byLabel<HTMLSelectElement>("Değişken kapsamı").value).toBe(scope);
  });

  it("offers the variables of the edited scope to the value fields", async () => {
    start({
      variables: [row("c", "fromCollection", { value: "1" })],
      environments: [{ id: "dev", name: "Dev", variables: [row("d", "fromDev", { value: "x" })] }],
    });
    const field = byLabel("fromCollection değeri");
    act(() => field.focus());
    type(field, "{{from");
    const options = () =>
      [...document.querySelectorAll('.completion-menu [role="option"] code')].map(
        (o) => o.textContent,
      );
    expect(options()).toEqual(["fromCollection"]);
    choose(byLabel<HTMLSelectElement>("Değişken kapsamı"), "dev");
    type(byLabel("fromDev değeri"), "{{from");
    expect(options()).toEqual(["fromCollection", "fromDev"]);
  });
});
