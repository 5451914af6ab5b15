import { afterEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import {
  binaryNote,
  canSaveBytes,
  groupedSize,
  previewAddress,
} from "../../src/response/binaryFacts";
import { errorCardText } from "../../src/response/errorCard";
import { responseFileName } from "../../src/response/fileName";

const named = (disposition: string | null, contentType = "", binary = false) => ({
  headers:
    disposition === null ? [] : ([["content-disposition", disposition]] as [string, string][]),
  contentType,
  binary,
});

describe("responseFileName", () => {
  it.each([
    ["attachment; filename*=UTF-8''r%C3%A9sum%C3%A9.pdf", "résumé.pdf"],
    ['attachment; filename="../../etc/passwd"', "passwd"],
    ['attachment; filename=":"', "-"],
    ["attachment; filename=report.csv; size=10", "report.csv"],
    ['attachment; FILENAME="a\\b\\c.txt"', "c.txt"],
    ["attachment; filename*=UTF-8''bad%E0%A4%A.txt", "bad%E0%A4%A.txt"],
    ["attachment; filename*=UTF-8''pri%C3%B6rity.txt; filename=\"plain.txt\"", "priörity.txt"],
    ['attachment; filename="tab\there.txt"', "tab-here.txt"],
    ['attachment; filename="  spaced.txt  "', "spaced.txt"],
  ])("%j gives %j", (disposition, name) => {
    expect(responseFileName(named(disposition))).toBe(name);
  });

  it.each([
    ['attachment; filename=".."', "application/pdf", false, "response.pdf"],
    ['attachment; filename="dir/"', "image/png", true, "response.png"],
    [null, "application/json; charset=utf-8", false, "response.json"],
    [null, "IMAGE/JPEG", true, "response.jpg"],
    [null, "", false, "response.txt"],
    [null, "application/x-thing", true, "response.bin"],
    [null, "text/html", false, "response.txt"],
  ])("without a usable name %j of %j falls back", (disposition, type, binary, name) => {
    expect(responseFileName(named(disposition, type, binary))).toBe(name);
  });

  it("reads the first Content-Disposition header whatever its letter case", () => {
    const response = {
      headers: [
        ["Content-Disposition", 'attachment; filename="first.txt"'],
        ["content-disposition", 'attachment; filename="second.txt"'],
      ] as [string, string][],
      contentType: "",
      binary: false,
    };
    expect(responseFileName(response)).toBe("first.txt");
  });

  it("cuts a long name to 180 characters without splitting a character", () => {
    const long = `${"a".repeat(179)}😀${"b".repeat(20)}`;
    expect(responseFileName(named(`attachment; filename="${long}"`))).toBe("a".repeat(179));
    const exact = "c".repeat(200);
    expect(responseFileName(named(`attachment; filename=${exact}`))).toBe("c".repeat(180));
  });
});

describe("error card", () => {
  afterEach(() => setInterfaceLanguage("tr"));

  it.each([
    ["[DNS] could not resolve host", "dns"],
    ["[tls] [dns] both tags", "dns"],
    ["[TLS] handshake failed", "certificate"],
    ["SSL certificate problem", "certificate"],
    ["[TIMEOUT] after 30 s", "timeout"],
    ["İstek zaman aşımına uğradı.", "timeout"],
    ["[connection] refused", "connection"],
    ["İstek iptal edildi.", "cancelled"],
    ["Geçersiz istek verisi.", "other"],
    ["", "other"],
  ])("%j chooses %s", (message, kind) => {
    for (const language of ["tr", "en"] as const) {
      setInterfaceLanguage(language);
      expect(errorCardText(message).kind).toBe(kind);
    }
  });

  it("takes the English cancellation message as a cancellation in English", () => {
    setInterfaceLanguage("en");
    expect(errorCardText("Request cancelled.").kind).toBe("cancelled");
  });
});

describe("binary facts", () => {
  const png = { contentType: "image/png", size: 10, truncated: false, bodyBase64: "iVBO" };

  it.each([
    ["a PNG", png, "data:image/png;base64,iVBO"],
    [
      "a type with parameters",
      { ...png, contentType: "Image/WebP; q=1" },
      "data:image/webp;base64,iVBO",
    ],
    ["an SVG", { ...png, contentType: "image/svg+xml" }, null],
    ["a cut PNG", { ...png, truncated: true }, null],
    ["a PNG from history", { ...png, bodyBase64: undefined }, null],
  ])("previews %s as %j", (_, response, address) => {
    expect(previewAddress(response)).toBe(address);
  });

  it.each([
    ["complete", png, true, null],
    [
      "cut",
      { ...png, truncated: true },
      false,
      "Yanıt boyut sınırında kesildi; eksik dosya kaydedilmez.",
    ],
    [
      "from history",
      { ...png, bodyBase64: undefined },
      false,
      "Geçmişte yalnızca dosya bilgileri saklanır. Dosyayı almak için isteği yeniden gönderin.",
    ],
  ])("a %s response can be saved: %s", (_, response, savable, note) => {
    expect(canSaveBytes(response)).toBe(savable);
    expect(binaryNote(response)).toBe(note);
  });

  it.each([
    ["tr-TR", "1.234.567"],
    ["en-US", "1,234,567"],
  ])("groups digits in %s", (locale, text) => {
    expect(groupedSize(1_234_567, locale)).toBe(text);
  });
});
