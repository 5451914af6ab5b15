// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import { AuthEditor } from "../../src/collections/AuthEditor";
import { CollectionSettings } from "../../src/collections/CollectionSettings";
import { EnvironmentEditor } from "../../src/collections/EnvironmentEditor";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { Auth, Collection, Workspace } from "../../src/core/workspace";
import { fire, mount, pointer, type, useComponentTests } from "../support/dom";
import { collection } from "../support/workspaceRecords";
import { button, byLabel, byTitle, choose, click, settle } from "./editorDom";
import { vault } from "./fakeVault";

vi.mock("../../src/core/commands", async (importOriginal) =>
  (await import("./fakeVault")).commandsMock(await importOriginal()),
);

useComponentTests();

const shop: Collection = collection("c", "Shop", {
  variables: [
    { id: "a", key: "host", value: "h", enabled: true },
    { id: "b", key: "token", value: "", enabled: false, secretRef: "zintu.var.t" },
  ],
  environments: [{ id: "e", name: "Dev", variables: [] }],
  folders: [{ path: "A", variables: [{ id: "f", key: "", value: "", enabled: true }] }],
  auth: { type: "apikey", credentialRef: "zintu.auth.x" },
});
const workspace: Workspace = { version: 1, activeId: "", collections: [shop] };

// Every text shown, named or offered: content, labels, titles, placeholders and options.
function shownTexts(): string[] {
  const attributes = [...document.querySelectorAll("[aria-label], [title], [placeholder]")].flatMap(
    (element) =>
      ["aria-label", "title", "placeholder"].map((name) => element.getAttribute(name) ?? ""),
  );
  const options = [...document.querySelectorAll("option")].map((option) => option.text);
  return [document.body.textContent ?? "", ...attributes, ...options];
}

// Turkish letters, and the Turkish words of texts that have none.
const turkishLetters = /[çğıöşüÇĞİÖŞÜ]|\b(Parola|Koleksiyon|sil)\b/;

describe("in English", () => {
  it.each<[string, () => void]>([
    [
      "the environment editor with a row menu open",
      () => {
        mount(<EnvironmentEditor workspace={workspace} collection={shop} onChange={() => {}} />);
        fire(document.querySelector(".variable-row")!, pointer("contextmenu"));
      },
    ],
    [
      "the collection settings of a folder",
      () => {
        const props = { onChange: () => {}, onExport: () => {}, exportCollection: () => "" };
        mount(<CollectionSettings collection={shop} initialScope="A" {...props} />);
        type(byLabel("New folder path"), " / ");
        click(button(" Add folder"));
      },
    ],
    ...(["basic", "bearer", "none"] as const).map((authType): [string, () => void] => [
      `the ${authType} authentication form`,
      () => {
        const auth: Auth = { type: authType, credentialRef: "zintu.auth.x" };
        mount(<AuthEditor auth={auth} onChange={() => {}} />);
      },
    ]),
  ])("%s shows no Turkish text", async (_, show) => {
    setInterfaceLanguage("en");
    show();
    await settle();
    expect(shownTexts().filter((text) => turkishLetters.test(text))).toEqual([]);
  });

  const noKeyring =
    "Bu sistemde kurulu bir anahtarlık yok. Gizli değerleri saklamak için bir anahtarlık oluşturun.";

  it.each<[string, string, () => void, string]>([
    [
      "its own",
      "",
      () => {
        mount(<EnvironmentEditor workspace={workspace} collection={shop} onChange={() => {}} />);
        choose(byLabel<HTMLSelectElement>("Variable scope"), "collection");
        click(byLabel("Update secret"));
      },
      "Enter the secret value.",
    ],
    [
      "the credential store's, moving a variable",
      "Sistem güvenli deposuna erişilemedi.",
      () => {
        mount(<EnvironmentEditor workspace={workspace} collection={shop} onChange={() => {}} />);
        choose(byLabel<HTMLSelectElement>("Variable scope"), "collection");
        click(byTitle("Move value to secure storage"));
      },
      "Could not reach the system credential store.",
    ],
    [
      "the credential store's, saving an authentication",
      noKeyring,
      () => {
        mount(<AuthEditor auth={{ type: "bearer" }} onChange={() => {}} />);
        type(byLabel("Bearer token"), "t");
        click(button("Save auth settings"));
      },
      "No keyring is set up on this system. Create one to store secret values.",
    ],
  ])("shows a failure of %s in English", async (_, refusal, show, shown) => {
    setInterfaceLanguage("en");
    vault.reset();
    vault.writeRefusal = refusal;
    show();
    await settle();
    expect(document.querySelector(".error-banner")!.textContent).toBe(shown);
  });
});
