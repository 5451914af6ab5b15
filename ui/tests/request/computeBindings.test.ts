import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { computeBindings } from "../../src/request/bindings";
import { binding, jsonResponse } from "./bindingFixtures";

beforeEach(() => setInterfaceLanguage("tr"));

const kept = " Mevcut değişkenler korunuyor.";
const not2xx = "Değişken atamak için başarılı (2xx) bir yanıt gerekir.";
const truncated = "Kesilmiş yanıttan değişken atanmaz.";
const notJson = "Değişken atama yalnızca geçerli JSON yanıtlarında kullanılabilir.";
const badPath = "Geçersiz JSON alan yolu.";
const missing = "Seçilen JSON alanı yanıtta bulunamadı veya yineleniyor.";
const wrongType = "Alan metin, sayı veya boolean olmalı; null, nesne ve dizi atanmaz.";
const empty = "Alan boş; mevcut değişken korunuyor.";
const badName = "Değişken adı harfle veya _ ile başlamalı; harf, rakam, _, - ve . içerebilir.";
const duplicate = "Aynı değişkene birden fazla etkin atama tanımlanmış.";

describe("the response a binding reads from", () => {
  const body = '{"token":"abc"}';
  it.each([
    ["201 Created", jsonResponse(body, { status: 201 }), null],
    ["299", jsonResponse(body, { status: 299 }), null],
    ["304 Not Modified", jsonResponse(body, { status: 304 }), not2xx],
    ["404", jsonResponse(body, { status: 404 }), not2xx],
    ["199", jsonResponse(body, { status: 199 }), not2xx],
    ["status 0 of a failed exchange", jsonResponse(body, { status: 0 }), not2xx],
    ["truncated body", jsonResponse(body, { truncated: true }), truncated],
    ["not JSON", jsonResponse("<html>token</html>"), notJson],
    ["empty body", jsonResponse(""), notJson],
    ["binary body", jsonResponse("", { binary: true, bodyBase64: "AAE=" }), notJson],
    ["trailing comma", jsonResponse('{"token":"abc",}'), notJson],
  ])("%s", (_, response, failure) => {
    const report = computeBindings(response, [binding("token", "/token")]);
    if (failure === null) {
      expect(report).toEqual({ updates: [{ variable: "token", value: "abc" }], warnings: [] });
    } else {
      expect(report).toEqual({ updates: [], warnings: [failure + kept] });
    }
  });

  it("reports nothing at all without an enabled binding, whatever the response", () => {
    const response = jsonResponse("not json", { status: 500 });
    expect(computeBindings(response, [])).toEqual({ updates: [], warnings: [] });
    expect(computeBindings(response, undefined)).toEqual({ updates: [], warnings: [] });
    const disabled = [binding("token", "/token", { enabled: false })];
    expect(computeBindings(response, disabled)).toEqual({ updates: [], warnings: [] });
  });

  it("reads responses up to the response limits and refuses deeper or larger ones", () => {
    const nested = (depth: number) => "[".repeat(depth) + "1" + "]".repeat(depth);
    const pointer = (depth: number) => "/0".repeat(depth);
    const bind = (text: string, path: string) =>
      computeBindings(jsonResponse(text), [binding("v", path)]);
    expect(bind(nested(120), pointer(120)).updates).toEqual([{ variable: "v", value: "1" }]);
    expect(bind(nested(121), pointer(121)).warnings).toEqual([notJson + kept]);

    // Beyond the request editor's limits of 4,000 nodes and 1,000,000 characters.
    const items = (count: number) => `[${Array.from({ length: count }, () => "1").join(",")}]`;
    expect(bind(items(5_000), "/4999").updates).toEqual([{ variable: "v", value: "1" }]);

    const long = (length: number) => `"${"x".repeat(length - 2)}"`;
    expect(bind(long(2_000_000), "").updates[0].value).toHaveLength(1_999_998);
    expect(bind(long(20_000_001), "").warnings).toEqual([notJson + kept]);
  });
});

describe("reading one pointer", () => {
  const document = JSON.stringify({
    data: { access_token: "tok", count: 1.5e3, flag: false, nothing: null, list: [1, [2, "x"]] },
    "a/b": "slash",
    "m~n": "tilde",
    "~1": "tilde-one",
    "": "empty-key",
    blank: "",
    zero: "0",
    text: 'é\n"quoted"',
  });
  it.each([
    ["/data/access_token", "tok"],
    ["/data/count", "1500"],
    ["/data/flag", "false"],
    ["/data/list/0", "1"],
    ["/data/list/1/1", "x"],
    ["/a~1b", "slash"],
    ["/m~0n", "tilde"],
    ["/~01", "tilde-one"],
    ["/", "empty-key"],
    ["/zero", "0"],
    ["/text", 'é\n"quoted"'],
  ])("%s reads %j", (pointer, value) => {
    const report = computeBindings(jsonResponse(document), [binding("v", pointer)]);
    expect(report).toEqual({ updates: [{ variable: "v", value }], warnings: [] });
  });

  it.each([
    ["data/access_token", badPath],
    ["/data/~2", badPath],
    ["/data~", badPath],
    ["#/data", badPath],
    ["/data/absent", missing],
    ["/data/list/2", missing],
    ["/data/list/01", missing],
    ["/data/list/-", missing],
    ["/data/list/+1", missing],
    ["/data/access_token/0", missing],
    ["/data/nothing", wrongType],
    ["/data", wrongType],
    ["/data/list", wrongType],
    ["", wrongType],
    ["/blank", empty],
  ])("%s fails: %s", (pointer, message) => {
    const report = computeBindings(jsonResponse(document), [binding("v", pointer)]);
    expect(report).toEqual({ updates: [], warnings: [`v: ${message}`] });
  });

  it("keeps numbers exactly as written and refuses a member given twice", () => {
    const text = '{"big":12345678901234567890.10,"exp":1E-7,"twice":"a","twice":"b"}';
    const report = computeBindings(jsonResponse(text), [
      binding("big", "/big"),
      binding("exp", "/exp"),
      binding("twice", "/twice"),
    ]);
    expect(report).toEqual({
      updates: [
        { variable: "big", value: "12345678901234567890.10" },
        { variable: "exp", value: "1E-7" },
      ],
      warnings: [`twice: ${missing}`],
    });
  });

  it("binds the whole body when it is a scalar", () => {
    for (const [body, value] of [
      ["42", "42"],
      ['"whole"', "whole"],
      ["true", "true"],
    ]) {
      const report = computeBindings(jsonResponse(body), [binding("v", "")]);
      expect(report.updates).toEqual([{ variable: "v", value }]);
    }
  });
});

describe("the bindings of one response", () => {
  const response = jsonResponse('{"a":"1","b":"2","n":null}');

  it("checks names, then claims them, then reads the pointer, in list order", () => {
    const report = computeBindings(response, [
      binding("1st", "/a"),
      binding("", "/a"),
      binding("has space", "/a"),
      binding("_ok.name-2", "/a"),
      binding("token", "/n"),
      binding("token", "/b"),
      binding("other", "/b", { enabled: false }),
      binding("other", "/b"),
    ]);
    expect(report).toEqual({
      updates: [
        { variable: "_ok.name-2", value: "1" },
        { variable: "other", value: "2" },
      ],
      warnings: [
        `1st: ${badName}`,
        `İsimsiz değişken: ${badName}`,
        `has space: ${badName}`,
        `token: ${wrongType}`,
        `token: ${duplicate}`,
      ],
    });
  });

  it("reads secret and plain bindings alike", () => {
    const report = computeBindings(response, [
      binding("s", "/a"),
      binding("p", "/b", { secret: false }),
    ]);
    expect(report.updates).toEqual([
      { variable: "s", value: "1" },
      { variable: "p", value: "2" },
    ]);
  });

  it("writes its warnings in the interface language", () => {
    setInterfaceLanguage("en");
    const report = computeBindings(jsonResponse("{}", { status: 404 }), [binding("", "/x")]);
    expect(report.warnings).toEqual([
      "A successful 2xx response is required to bind variables. Existing variables are preserved.",
    ]);
    const named = computeBindings(jsonResponse("{}"), [binding("", "/x")]);
    expect(named.warnings).toEqual([
      "Unnamed variable: Variable names must start with a letter or _ and contain only letters, digits, _, - and .",
    ]);
  });
});
