// The actions the frame calls: what is saved under which name, and what the user is told.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import type { Collection } from "../../../src/core/workspace";
import {
  saveCollectionExport,
  saveExportText,
  saveFlowForCli,
} from "../../../src/transfer/export/exportActions";
import { collection, savedRequest } from "../../support/workspaceRecords";
import { flowOf, step } from "./flowFixtures";

beforeEach(() => setInterfaceLanguage("en"));

const shop = collection("c", "Shop", { requests: [savedRequest("r", "R")] });

function effects(save: (name: string, contents: string) => Promise<boolean>) {
  return { saveTextFile: vi.fn(save), toast: vi.fn(), showError: vi.fn() };
}

describe("collection export from the tree", () => {
  const outcomes: [string, () => Promise<boolean>, string[][]][] = [
    [
      "a saved file is reported with the fixed text",
      async () => true,
      [["success", "Dosya kaydedildi."]],
    ],
    ["a cancel says nothing", async () => false, []],
    [
      "a refused save shows its text as a failure",
      async () => Promise.reject("Disk full"),
      [["failure", "Disk full"]],
    ],
  ];

  it.each(outcomes)("%s", async (_, save, toasts) => {
    const effect = effects(save);
    await saveCollectionExport(shop, effect);
    expect(effect.saveTextFile).toHaveBeenCalledTimes(1);
    const [name, text] = effect.saveTextFile.mock.calls[0];
    expect(name).toBe("Shop.tolvane.json");
    expect(JSON.parse(text)).toMatchObject({ format: "zintu-collection", version: 1 });
    expect(effect.toast.mock.calls).toEqual(toasts);
  });

  it("shows a failure to build the text and saves nothing", async () => {
    const effect = effects(async () => true);
    const broken = { ...shop, requests: null } as unknown as Collection;
    await saveCollectionExport(broken, effect);
    expect(effect.saveTextFile).not.toHaveBeenCalled();
    expect(effect.toast).toHaveBeenCalledTimes(1);
    expect(effect.toast.mock.calls[0][0]).toBe("failure");
  });
});

describe("collection export from the settings dialog", () => {
  it("saves the given name and text and reports it", async () => {
    const effect = effects(async () => true);
    await saveExportText("Shop.tolvane.json", "{}", effect);
    expect(effect.saveTextFile).toHaveBeenCalledWith("Shop.tolvane.json", "{}");
    expect(effect.toast).toHaveBeenCalledWith("success", "Dosya kaydedildi.");
  });
});

describe("export for the command line", () => {
  const workspace = { version: 1 as const, activeId: "", collections: [shop] };
  const flow = (requestId: string) => flowOf([step("c", requestId)], { id: "f" });

  it("saves the document under its fixed name and says nothing after a save or a cancel", async () => {
    for (const answer of [true, false]) {
      const effect = effects(async () => answer);
      await saveFlowForCli(workspace, flow("r"), effect);
      const [name, text] = effect.saveTextFile.mock.calls[0];
      expect(name).toBe("tolvane-flow.json");
      expect(JSON.parse(text).flows[0].id).toBe("f");
      expect(effect.showError).not.toHaveBeenCalled();
    }
  });

  it("shows a failed check in the error line and writes nothing", async () => {
    const effect = effects(async () => true);
    await saveFlowForCli(workspace, flow("gone"), effect);
    expect(effect.saveTextFile).not.toHaveBeenCalled();
    expect(effect.showError).toHaveBeenCalledWith(
      "A request in this flow was removed; reconnect the step.",
    );
  });

  it("shows a refused save's text unchanged", async () => {
    const effect = effects(async () => Promise.reject("Permission denied"));
    await saveFlowForCli(workspace, flow("r"), effect);
    expect(effect.showError).toHaveBeenCalledWith("Permission denied");
  });

  it("reads the credential store only through the reader it is given", async () => {
    const keychainShop = { ...shop, auth: { type: "bearer" as const, credentialRef: "k" } };
    const readSecret = vi.fn(async () => JSON.stringify({ token: "stored-token" }));
    const effect = { ...effects(async () => true), readSecret };
    await saveFlowForCli({ ...workspace, collections: [keychainShop] }, flow("r"), effect);
    expect(readSecret).toHaveBeenCalledWith("k");
    expect(effect.saveTextFile.mock.calls[0][1]).not.toContain("stored-token");
  });
});
