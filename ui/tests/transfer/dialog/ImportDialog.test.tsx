// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import { setInterfaceLanguage, translate, type Language } from "../../../src/core/i18n";
import { firstRunWorkspace, newRequest } from "../../../src/core/workspace";
import { ImportBody, ImportFooter } from "../../../src/transfer/dialog/ImportDialog";
import { importedToast } from "../../../src/transfer/dialog/importCounts";
import { ImportDialogModel } from "../../../src/transfer/dialog/importDialogModel";
import type { ImportResult } from "../../../src/transfer/importCollection";
import { settle } from "../../collections/editorDom";
import { mount, useComponentTests } from "../../support/dom";

useComponentTests();

const preview = (requests: number): ImportResult => ({
  collection: {
    id: "c1",
    name: "Big API",
    requests: Array.from({ length: requests }, (_, n) => newRequest(`r${n}`)),
    variables: [],
  },
  format: "Postman Collection",
  warnings: [],
});

function dialog(importer: () => Promise<ImportResult>, fetchDocument = vi.fn()) {
  const model = new ImportDialogModel({
    importer,
    fetchDocument,
    secure: async (collection) => collection,
    validate: async () => null,
    getWorkspace: firstRunWorkspace,
    setWorkspace: () => {},
    imported: () => {},
  });
  mount(
    <>
      <ImportBody model={model} />
      <ImportFooter model={model} />
    </>,
  );
  return model;
}

const previewLine = () => document.querySelector(".import-preview .hint")?.textContent;
const footerButton = () => document.querySelector(".modal-footer button")?.textContent;

describe("counts", () => {
  it.each<[Language, number, string, string, string]>([
    [
      "tr",
      4800,
      "4.800 istek · Postman Collection",
      "4.800 isteği aktar",
      "4.800 istek içe aktarıldı",
    ],
    [
      "en",
      4800,
      "4,800 requests · Postman Collection",
      "4,800 requests to import",
      "Imported 4,800 requests",
    ],
    ["tr", 999, "999 istek · Postman Collection", "999 isteği aktar", "999 istek içe aktarıldı"],
    ["en", 1, "1 request · Postman Collection", "1 request to import", "Imported 1 request"],
  ])("in %s, a count of %i", async (language, count, line, button, toast) => {
    setInterfaceLanguage(language);
    const model = dialog(async () => preview(count));
    model.editText("curl https://api.test/");
    await model.inspect();
    await settle();
    expect(previewLine()).toBe(line);
    expect(footerButton()).toBe(button);
    expect(translate(...importedToast(count))).toBe(toast);
  });
});

describe("while busy", () => {
  it.each<[Language, string]>([
    ["tr", "İnceleniyor…"],
    ["en", "Inspecting…"],
  ])("the file tab, which downloads nothing, says it inspects (%s)", async (language, text) => {
    setInterfaceLanguage(language);
    const model = dialog(() => new Promise<ImportResult>(() => {}));
    model.editText("curl https://api.test/");
    void model.inspect();
    await settle();
    expect(footerButton()).toBe(text);
  });

  it.each<[Language, string]>([
    ["tr", "İndiriliyor…"],
    ["en", "Downloading…"],
  ])("the URL tab says it downloads (%s)", async (language, text) => {
    setInterfaceLanguage(language);
    const model = dialog(
      async () => preview(1),
      vi.fn(() => new Promise<never>(() => {})),
    );
    model.selectTab("url");
    model.editAddress("https://api.test/openapi.yaml");
    void model.download();
    await settle();
    const shown = [...document.querySelectorAll("button")].map((button) => button.textContent);
    expect(shown.filter((label) => label === text)).toHaveLength(2);
  });
});
