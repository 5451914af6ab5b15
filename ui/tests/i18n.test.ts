// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { englishTable } from "../src/core/dictionary";
import {
  currentLanguage,
  englishToKey,
  resolveLanguage,
  setInterfaceLanguage,
  subscribeLanguage,
  translate,
  translateCount,
  uiLocale,
  type Language,
} from "../src/core/i18n";

afterEach(() => setInterfaceLanguage("tr"));

describe("translate: lookup order", () => {
  it.each<[Language, string, string]>([
    ["en", "Kaydedildi", "Saved"],
    ["tr", "Kaydedildi", "Kaydedildi"],
    ["tr", "Saved", "Kaydedildi"],
    ["en", "Saved", "Saved"],
    // English keys: their Turkish text differs, their English text is the key itself
    ["tr", "Personal workspace", "Kişisel çalışma alanı"],
    ["en", "Personal workspace", "Personal workspace"],
    ["tr", "LOCAL", "YEREL"],
    // a shared English text goes back to the later key
    ["tr", "Cancel", "Vazgeç"],
    ["en", "Cancel", "Cancel"],
    ["en", "İptal", "Cancel"],
    ["tr", "Flows", "Akışlar"],
    ["en", "Akışlar / Flows", "Flows"],
    // native messages that are keys show in English; others pass unchanged in both languages
    ["en", "İstek iptal edildi.", "Request cancelled."],
    ["en", "SQLITE_BUSY: database is locked", "SQLITE_BUSY: database is locked"],
    ["tr", "Geçmiş kaydı bulunamadı.", "Geçmiş kaydı bulunamadı."],
    // names of the object prototype are no keys
    ["en", "constructor", "constructor"],
    ["tr", "__proto__", "__proto__"],
    ["en", "toString", "toString"],
  ])("in %s, %j gives %j", (language, text, expected) => {
    setInterfaceLanguage(language);
    expect(translate(text)).toBe(expected);
  });

  it("returns what is not a string unchanged", () => {
    setInterfaceLanguage("en");
    const element = { type: "span" };
    expect(translate(element)).toBe(element);
    expect(translate(null)).toBeNull();
    expect(translate(undefined, [1])).toBeUndefined();
  });
});

describe("the dictionary", () => {
  it("shows every key as itself in Turkish, but for the three keys written in English", () => {
    setInterfaceLanguage("tr");
    const changed = [...englishTable.keys()].filter((key) => translate(key) !== key);
    expect(changed).toEqual(["Personal workspace", "LOCAL", "Request headers"]);
  });
});

describe("englishToKey", () => {
  it.each([
    ["Flows", "Akışlar"],
    ["Cancel", "Vazgeç"],
    ["Run", "Çalıştırma"],
    ["Continue", "Devam et"],
    ["Outgoing request", "Giden istek"],
    ["Type", "Türü"],
  ])("maps the shared English text %j to the later key %j", (english, key) => {
    expect(englishToKey.get(english)).toBe(key);
  });
});

describe("translate: placeholders", () => {
  it.each<[Language, string, Parameters<typeof translate>[1], string]>([
    ["en", "{0} istek içe aktarıldı", [3], "Imported 3 requests"],
    ["tr", "{0} istek içe aktarıldı", { 0: 3 }, "3 istek içe aktarıldı"],
    ["en", "{0} istek içe aktarıldı", undefined, "Imported {0} requests"],
    [
      "en",
      "{{{0}}} atandı; sonraki başarılı yanıtlarda otomatik güncellenecek.",
      { 0: "token" },
      "{{token}} assigned; future successful responses will update it automatically.",
    ],
    ["tr", "{name} ve {_x1}", { name: "a", _x1: "b" }, "a ve b"],
    // a missing member leaves its placeholder; values become text
    ["tr", "{0}/{1}/{2}/{3}", [0, false, null], "0/false/null/{3}"],
    // only digits or an ASCII identifier in braces make a placeholder
    [
      "tr",
      "{ 0 } {0a} {ğ} {değer} {}",
      { 0: "x", "0a": "x", ğ: "x", değer: "x", "": "x" },
      "{ 0 } {0a} {ğ} {değer} {}",
    ],
  ])("in %s, %j with %j gives %j", (language, text, params, expected) => {
    setInterfaceLanguage(language);
    expect(translate(text, params)).toBe(expected);
  });

  it("fills in one pass: a value that looks like a placeholder is not filled again", () => {
    expect(translate("{0} → {1}", ["{1}", "b"])).toBe("{1} → b");
    expect(translate("{a}{b}", { a: "{b}", b: "{a}" })).toBe("{b}{a}");
  });

  it("fills only from the parameters' own members, never from their prototype", () => {
    expect(translate("{constructor} {toString} {0}", { 0: "x" })).toBe(
      "{constructor} {toString} x",
    );
    expect(translate("{hasOwnProperty}", [])).toBe("{hasOwnProperty}");
    expect(translate("{constructor}", { constructor: "own" })).toBe("own");
  });
});

describe("texts with a count", () => {
  const backup = "{collections} koleksiyon, {requests} istek, {flows} akış";

  it.each<[Language, string, Parameters<typeof translate>[1], string]>([
    ["en", "{0} istek içe aktarıldı", [1], "Imported 1 request"],
    ["en", "{0} istek içe aktarıldı", [0], "Imported 0 requests"],
    ["en", "{0} istek içe aktarıldı", [2], "Imported 2 requests"],
    ["en", "{0} istek içe aktarıldı", [1.5], "Imported 1.5 requests"],
    ["en", "{0} istek içe aktarıldı", ["1"], "Imported 1 request"],
    ["en", "Çalıştırma geçmişi · {0} kayıt", [1], "Run history · 1 record"],
    ["en", backup, { collections: 1, requests: 2, flows: 1 }, "1 collection, 2 requests, 1 flow"],
    ["en", backup, { collections: 3, requests: 1, flows: 0 }, "3 collections, 1 request, 0 flows"],
    // without its number the choice takes the form for every other count
    ["en", "{0} istek içe aktarıldı", undefined, "Imported {0} requests"],
    ["en", backup, { collections: 1 }, "1 collection, {requests} requests, {flows} flows"],
    ["en", "{0} istek içe aktarıldı", ["many"], "Imported many requests"],
    // Turkish keeps the singular after a number
    ["tr", "{0} istek içe aktarıldı", [1], "1 istek içe aktarıldı"],
    ["tr", backup, { collections: 1, requests: 2, flows: 1 }, "1 koleksiyon, 2 istek, 1 akış"],
    // only table texts choose: a text that is no key passes as it is
    ["en", "{0:one=a|other=b}", [1], "{0:one=a|other=b}"],
  ])("in %s, %j with %j gives %j", (language, text, params, expected) => {
    setInterfaceLanguage(language);
    expect(translate(text, params)).toBe(expected);
  });

  it.each<[Language, string, number, string]>([
    ["en", " test geçti", 1, " test passed"],
    ["en", " test geçti", 2, " tests passed"],
    ["en", "adım ·", 1, "step ·"],
    ["en", "adım ·", 0, "steps ·"],
    ["tr", " test geçti", 1, " test geçti"],
    ["tr", "adım ·", 2, "adım ·"],
  ])("in %s, %j beside %i reads %j", (language, text, count, expected) => {
    setInterfaceLanguage(language);
    expect(translateCount(text, count)).toBe(expected);
  });
});

describe("resolveLanguage", () => {
  it.each<[string, string[], Language]>([
    ["tr", ["en-US"], "tr"],
    ["en", ["tr-TR"], "en"],
    ["system", ["tr-TR", "en-US"], "tr"],
    ["system", ["TR-tr"], "tr"],
    ["system", ["tr"], "tr"],
    ["system", ["en-US", "tr-TR"], "en"],
    ["system", ["trk"], "en"],
    ["system", [], "en"],
    ["TR", ["en-US"], "en"],
    ["unexpected", ["tr-TR"], "tr"],
  ])("preference %j with languages %j gives %j", (preference, languages, expected) => {
    expect(resolveLanguage(preference, languages)).toBe(expected);
  });

  it("reads the browser's language list by default", () => {
    vi.spyOn(navigator, "languages", "get").mockReturnValue(["tr-TR"]);
    expect(resolveLanguage("system")).toBe("tr");
    vi.restoreAllMocks();
  });
});

describe("setInterfaceLanguage", () => {
  it("sets lang on every call and tells subscribers only of a change", () => {
    setInterfaceLanguage("tr");
    const subscriber = vi.fn();
    const unsubscribe = subscribeLanguage(subscriber);
    document.documentElement.lang = "xx";

    setInterfaceLanguage("tr");
    expect(document.documentElement.lang).toBe("tr");
    expect(subscriber).not.toHaveBeenCalled();

    setInterfaceLanguage("en");
    expect(document.documentElement.lang).toBe("en");
    expect(currentLanguage()).toBe("en");
    expect(uiLocale()).toBe("en-US");
    expect(subscriber).toHaveBeenCalledTimes(1);

    unsubscribe();
    setInterfaceLanguage("tr");
    expect(uiLocale()).toBe("tr-TR");
    expect(subscriber).toHaveBeenCalledTimes(1);
  });
});
