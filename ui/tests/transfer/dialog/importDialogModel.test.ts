import { beforeEach, describe, expect, it, vi } from "vitest";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import { firstRunWorkspace, type Collection, type Workspace } from "../../../src/core/workspace";
import {
  ImportDialogModel,
  type ChosenFile,
  type ImportDialogEffects,
} from "../../../src/transfer/dialog/importDialogModel";
import { createImporter } from "../../../src/transfer/importer";

beforeEach(() => setInterfaceLanguage("tr"));

const refuse = () => {
  throw new Error("not in this test");
};
const importer = createImporter({ postman: refuse, apiDescription: refuse, har: refuse });
const curl = "curl https://api.example.com/users -H 'X-Api-Key: k'";

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: Error) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function setup(patch: Partial<ImportDialogEffects> = {}) {
  let workspace: Workspace = firstRunWorkspace();
  const imported = vi.fn();
  const effects: ImportDialogEffects = {
    importer,
    fetchDocument: vi.fn(),
    secure: async (collection: Collection) => collection,
    validate: async () => null,
    getWorkspace: () => workspace,
    setWorkspace: (update) => {
      workspace = update(workspace);
    },
    imported,
    ...patch,
  };
  const model = new ImportDialogModel(effects);
  return { model, imported, workspace: () => workspace, state: () => model.getState() };
}

const file = (name: string, text: string, size = text.length): ChosenFile => ({
  name,
  size,
  text: async () => text,
});

describe("the import dialog model", () => {
  it("previews pasted cURL as one request in a collection named after no file", () => {
    const { model, state } = setup();
    model.editText(curl);
    model.inspect();
    expect(state().preview?.collection.name).toBe("İçe aktarılan");
    expect(state().preview?.collection.requests.map((r) => r.name)).toEqual(["cURL isteği"]);
  });

  it("names the collection after a loaded file until its text is edited", async () => {
    const { model, state } = setup();
    await model.loadFile(file("users.txt", curl));
    expect(state()).toMatchObject({ text: curl, fileName: "users.txt", busy: false });
    expect(state().preview?.collection.name).toBe("users");
    model.editText(`${curl} `);
    expect(state()).toMatchObject({ fileName: "", preview: null });
    model.inspect();
    expect(state().preview?.collection.name).toBe("İçe aktarılan");
  });

  it("refuses a file over 20 MB before reading it and keeps the text", async () => {
    const { model, state } = setup();
    model.editText("previous");
    const big = { name: "big.json", size: 25_000_000, text: vi.fn() };
    await model.loadFile(big);
    expect(big.text).not.toHaveBeenCalled();
    expect(state()).toMatchObject({ text: "previous", error: "Dosya 20 MB sınırını aşıyor." });
  });

  it("shows the importer's message and no preview when the text cannot be read", () => {
    const { model, state } = setup();
    model.editText("{ not json");
    model.inspect();
    expect(state()).toMatchObject({ preview: null, error: "Dosya geçerli JSON veya YAML değil." });
  });

  it("uses only the latest download's reply, and none after closing", async () => {
    const replies = [
      deferred<{ text: string; filename: string }>(),
      deferred<{ text: string; filename: string }>(),
    ];
    let call = 0;
    const { model, state } = setup({ fetchDocument: () => replies[call++].promise });
    model.editAddress("https://example.com/a");
    const first = model.download();
    expect(state().busy).toBe(true);
    // A second download can only start once the first is no longer current: closing ends it.
    model.close();
    expect(state().busy).toBe(false);
    const second = model.download();
    replies[1].resolve({ text: curl, filename: "second.txt" });
    await second;
    replies[0].resolve({ text: "curl https://late.example", filename: "first.txt" });
    await first;
    expect(state()).toMatchObject({ fileName: "second.txt", busy: false, error: "" });
  });

  it("shows a download failure only while it is current", async () => {
    const reply = deferred<{ text: string; filename: string }>();
    const { model, state } = setup({ fetchDocument: () => reply.promise });
    model.editAddress("https://example.com/a");
    const download = model.download();
    reply.reject(new Error("İndirme başarısız."));
    await download;
    expect(state()).toMatchObject({ error: "İndirme başarısız.", busy: false, preview: null });
  });

  it("adds the secured collection, activates its first request and clears the dialog", async () => {
    const secure = vi.fn(async (collection: Collection) => ({ ...collection, name: "secured" }));
    const { model, state, workspace, imported } = setup({ secure });
    model.editText(curl);
    model.inspect();
    await model.confirm();
    const added = workspace().collections.at(-1)!;
    expect(added.name).toBe("secured");
    expect(workspace().activeId).toBe(added.requests[0].id);
    expect(imported).toHaveBeenCalledWith(1);
    expect(state()).toMatchObject({
      preview: null,
      text: "",
      fileName: "",
      busy: false,
      error: "",
    });
  });

  it.each([
    [
      "the store refuses",
      { secure: async () => Promise.reject(new Error("Anahtar zinciri kilitli.")) },
      "Anahtar zinciri kilitli.",
    ],
    [
      "the native check refuses",
      { validate: async () => Promise.reject(new Error("İstek adı geçersiz.")) },
      "İstek adı geçersiz.",
    ],
  ])("adds nothing and keeps the preview when %s", async (_, patch, message) => {
    const { model, state, workspace, imported } = setup(patch);
    const before = workspace();
    model.editText(curl);
    model.inspect();
    await model.confirm();
    expect(workspace()).toBe(before);
    expect(imported).not.toHaveBeenCalled();
    expect(state().error).toBe(`Koleksiyon eklenmedi: ${message}`);
    expect(state().preview).not.toBeNull();
    expect(state().busy).toBe(false);
  });

  it("starts one import however often confirm is pressed", async () => {
    const secure = vi.fn(async (collection: Collection) => collection);
    const { model, workspace } = setup({ secure });
    const before = workspace().collections.length;
    model.editText(curl);
    model.inspect();
    await Promise.all([model.confirm(), model.confirm()]);
    expect(secure).toHaveBeenCalledTimes(1);
    expect(workspace().collections).toHaveLength(before + 1);
  });
});
