import { beforeEach, describe, expect, it } from "vitest";
import { nodeTarget, treeMenuItems } from "../../src/collections/treeMenu";
import type { TreeTarget } from "../../src/collections/treeOperations";
import { setInterfaceLanguage } from "../../src/core/i18n";

beforeEach(() => setInterfaceLanguage("tr"));

const listed = (target: TreeTarget, collapsed = false, busy = false) =>
  treeMenuItems(target, { collapsed, busy }).map(
    (item) =>
      `${item.separator ? "— " : ""}${item.action} ${item.label}${item.disabled ? " (off)" : ""}`,
  );

const request: TreeTarget = { kind: "request", collectionId: "c", requestId: "r" };
const folder: TreeTarget = { kind: "folder", collectionId: "c", path: "A" };
const whole: TreeTarget = { kind: "collection", collectionId: "c" };

describe("node menus", () => {
  it("of a request", () => {
    expect(listed(request)).toEqual([
      "open Aç",
      "rename Yeniden adlandır…",
      "duplicate Çoğalt",
      "move Taşı…",
      "— copy-url URL’yi kopyala",
      "— delete İsteği sil…",
    ]);
  });

  it("of a request being sent: no move, no delete", () => {
    expect(listed(request, false, true).filter((line) => line.endsWith("(off)"))).toEqual([
      "move Taşı… (off)",
      "— delete İsteği sil… (off)",
    ]);
  });

  it("of a collapsed folder", () => {
    expect(listed(folder, true)).toEqual([
      "toggle Genişlet",
      "— add-request Yeni istek",
      "add-folder Alt klasör oluştur…",
      "— edit Ayarları düzenle…",
      "rename Yeniden adlandır…",
      "— delete Klasörü sil…",
    ]);
  });

  it("of an expanded collection holding the request being sent", () => {
    expect(listed(whole, false, true)).toEqual([
      "toggle Daralt",
      "— add-request Yeni istek",
      "add-folder Yeni klasör…",
      "— edit Ayarları düzenle…",
      "rename Yeniden adlandır…",
      "duplicate Koleksiyonu çoğalt",
      "export Dışa aktar…",
      "— delete Koleksiyonu sil… (off)",
    ]);
  });

  it("in English", () => {
    setInterfaceLanguage("en");
    expect(listed(folder).slice(0, 3)).toEqual([
      "toggle Collapse",
      "— add-request New request",
      "add-folder Create subfolder…",
    ]);
  });
});

describe("the node an element stands for", () => {
  it.each<[string, Record<string, string>, TreeTarget | null]>([
    ["a collection heading", { collectionId: "c", folder: "" }, whole],
    ["a folder row", { collectionId: "c", folder: "A" }, folder],
    ["a request row", { collectionId: "c", folder: "A", requestId: "r" }, request],
    ["anything else", { folder: "A" }, null],
  ])("%s", (_, data, expected) => {
    expect(nodeTarget(data)).toEqual(expected);
  });
});
