import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import { firstRunWorkspace, type Collection, type Workspace } from "../../../src/core/workspace";
import {
  ImportDialogModel,
  isTextShown,
  typingPauseMs,
  type ChosenFile,
  type ImportDialogEffects,
} from "../../../src/transfer/dialog/importDialogModel";
import type { ImportResult } from "../../../src/transfer/importCollection";
import { createImporter } from "../../../src/transfer/importer";
import type { ImportInput } from "../../../src/transfer/importJobs";

beforeEach(() => setInterfaceLanguage("tr"));

const refuse = () => {
  throw new Error("not in this test");
};
const readText = createImporter({ postman: refuse, apiDescription: refuse, har: refuse });
// As the window's worker answers: on a later turn.
const importer = async (source: ImportInput, fileName?: string) =>
  readText(typeof source === "string" ? source : await source.text(), fileName);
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
  it("previews pasted cURL as one request in a collection named after no file", async () => {
    const { model, state } = setup();
    model.editText(curl);
    const inspection = model.inspect();
    expect(state().busy).toBe(true);
    await inspection;
    expect(state().busy).toBe(false);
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
    await model.inspect();
    expect(state().preview?.collection.name).toBe("İçe aktarılan");
  });

  it("holds a file too long to show instead of reading its text, until the text is edited", async () => {
    const content = `${curl}${" ".repeat(300_000)}`;
    const source = new Blob([content]);
    const imported: ImportInput[] = [];
    const { model, state } = setup({
      importer: (input, fileName) => {
        imported.push(input);
        return importer(input, fileName);
      },
    });
    const text = vi.fn();
    await model.loadFile({ name: "long.txt", size: source.size, text, source });
    expect(text).not.toHaveBeenCalled();
    expect(state()).toMatchObject({ text: "", fileName: "long.txt", longFile: source });
    expect(isTextShown(state())).toBe(false);
    expect(state().preview?.collection.requests[0].url).toBe("https://api.example.com/users");
    model.close();
    await model.inspect();
    expect(imported).toEqual([source, source]);
    model.editText("");
    expect(state()).toMatchObject({ longFile: null, fileName: "", preview: null });
    expect(isTextShown(state())).toBe(true);
  });

  describe("typing", () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    it("takes the text when typing pauses, drawing nothing for the keys before", () => {
      const { model, state } = setup();
      model.editText("curl https://a.example");
      const drawn = vi.fn();
      model.subscribe(drawn);
      model.typeText("curl https://a.example/");
      model.typeText("curl https://a.example/u");
      vi.advanceTimersByTime(typingPauseMs - 1);
      expect(drawn).not.toHaveBeenCalled();
      expect(state().text).toBe("curl https://a.example");
      vi.advanceTimersByTime(1);
      expect(drawn).toHaveBeenCalledTimes(1);
      expect(state().text).toBe("curl https://a.example/u");
    });

    it.each<[string, (model: ImportDialogModel) => unknown]>([
      ["inspects", (model) => model.inspect()],
      ["is closed", (model) => model.close()],
      ["switches to the address tab", (model) => model.selectTab("url")],
    ])("takes the typed text before it %s", async (_, act) => {
      const { model, state } = setup();
      model.editText("curl https://a.example");
      model.typeText(curl);
      await act(model);
      expect(state().text).toBe(curl);
    });

    it.each<[string, (model: ImportDialogModel) => Promise<void> | void, string]>([
      ["a first key in an empty box", () => {}, "c"],
      ["a key that empties the box", (model) => model.editText("c"), " "],
      [
        "a key after a preview",
        async (model) => {
          model.editText(curl);
          await model.inspect();
        },
        `${curl} `,
      ],
      [
        "a key after an error",
        async (model) => {
          model.editText("{ x");
          await model.inspect();
        },
        "{ xy",
      ],
    ])("takes %s at once", async (_, arrange, typed) => {
      const { model, state } = setup();
      await arrange(model);
      model.typeText(typed);
      expect(state()).toMatchObject({ text: typed, preview: null, error: "" });
    });
  });

  it("refuses a file over 20 MB before reading it and keeps the text", async () => {
    const { model, state } = setup();
    model.editText("previous");
    const big = { name: "big.json", size: 25_000_000, text: vi.fn() };
    await model.loadFile(big);
    expect(big.text).not.toHaveBeenCalled();
    expect(state()).toMatchObject({ text: "previous", error: "Dosya 20 MB sınırını aşıyor." });
  });

  it("shows the importer's message and no preview when the text cannot be read", async () => {
    const { model, state } = setup();
    model.editText("{ not json");
    await model.inspect();
    expect(state()).toMatchObject({ preview: null, error: "Dosya geçerli JSON veya YAML değil." });
  });

  // The importer answers later than the edit or the close that made its answer stale.
  it.each([
    ["the text is edited", (model: ImportDialogModel) => model.editText("curl https://other.test")],
    ["the dialog is closed", (model: ImportDialogModel) => model.close()],
  ])("drops an inspection's late result when %s meanwhile", async (_, interrupt) => {
    const reply = deferred<ImportResult>();
    const { model, state } = setup({ importer: () => reply.promise });
    model.editText(curl);
    const inspection = model.inspect();
    interrupt(model);
    expect(state().busy).toBe(false);
    reply.resolve(readText(curl, "late.txt"));
    await inspection;
    expect(state()).toMatchObject({ preview: null, error: "", busy: false });
  });

  it("keeps an edit made while a chosen file is read", async () => {
    const read = deferred<string>();
    const { model, state } = setup();
    const loading = model.loadFile({ name: "users.txt", size: 10, text: () => read.promise });
    model.editText("typed");
    read.resolve(curl);
    await loading;
    expect(state()).toMatchObject({ text: "typed", fileName: "", preview: null, busy: false });
  });

  it("shows a failed inspection's message once the importer refuses", async () => {
    const { model, state } = setup({
      importer: () => Promise.reject(new Error("İçe aktarma tamamlanamadı.")),
    });
    model.editText(curl);
    await model.inspect();
    expect(state()).toMatchObject({ preview: null, error: "İçe aktarma tamamlanamadı." });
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
    await model.inspect();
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
    await model.inspect();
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
    await model.inspect();
    await Promise.all([model.confirm(), model.confirm()]);
    expect(secure).toHaveBeenCalledTimes(1);
    expect(workspace().collections).toHaveLength(before + 1);
  });
});
