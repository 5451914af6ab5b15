import { beforeEach, describe, expect, it } from "vitest";
import type { DynamicValue } from "../src/core/dynamicValueRecord";
import { setInterfaceLanguage } from "../src/core/i18n";
import {
  entrySummary,
  inputChoices,
  insertReference,
  newDynamicValue,
  openingDraft,
  validatedList,
  withMethod,
} from "../src/request/dynamicValueDraft";
import { outcome } from "./outcome";

beforeEach(() => setInterfaceLanguage("tr"));

const value = (name: string, extra: Partial<DynamicValue> = {}): DynamicValue => ({
  ...newDynamicValue(),
  id: `id-${name}`,
  name,
  ...extra,
});
const accept = () => {};

describe("openingDraft", () => {
  const list = [value("sig"), value("nonce")];
  it.each([
    ["{{dynamic.sig}}", "id-sig"],
    ["{{ dynamic.sig }}", "id-sig"],
    ["{{dynamic.nonce}}", "id-nonce"],
    ["{{dynamic.other}}", null],
    ["{{dynamic.sig}} ", null],
    ["x{{dynamic.sig}}", null],
    ["{{sig}}", null],
    ["{{dynamic.sig}}{{dynamic.nonce}}", null],
    ["", null],
    [undefined, null],
  ])("%j opens %s", (reference, id) => {
    const draft = openingDraft(list, reference);
    if (id) expect(draft.id).toBe(id);
    else expect(draft).toMatchObject({ name: "transaction_token", method: "hash", key: "" });
  });
});

describe("validatedList", () => {
  it("puts an edited value in its place and appends a new one", () => {
    const list = [value("a"), value("b")];
    const edited = { ...list[0], prefix: "x" };
    expect(validatedList(list, edited, accept)).toEqual([edited, list[1]]);
    const added = value("c");
    expect(validatedList(list, added, accept)).toEqual([...list, added]);
  });

  it.each([
    [
      "the value's own check",
      () => {
        throw new Error("bad name");
      },
      value("x"),
      1,
      "bad name",
    ],
    [
      "a name taken by another value",
      accept,
      value("a", { id: "other" }),
      1,
      "Bu ad zaten kullanılıyor; farklı bir ad seçin.",
    ],
    [
      "a 51st value",
      accept,
      value("new"),
      50,
      "Bir istekte en fazla 50 dinamik değer tanımlanabilir.",
    ],
    ["the 50th value", accept, value("new"), 49, "ok"],
    ["an edit when 50 are stored", accept, value("a", { prefix: "p" }), 50, "ok"],
  ])("refuses %s", (_, validate, draft, count, expected) => {
    const list = [value("a"), ...Array.from({ length: count - 1 }, (_, i) => value(`v${i}`))];
    expect(outcome(() => validatedList(list, draft, validate))).toBe(expected);
  });
});

describe("list entries", () => {
  it.each([
    [{ method: "hmac", algorithm: "sha256" }, "HMAC · SHA-256"],
    [{ method: "hash", algorithm: "md5" }, "Hash · MD5"],
    [{ method: "random" }, "Rastgele metin"],
    [{ method: "datetime" }, "Tarih / zaman"],
    [{ method: "uuid", enabled: false }, "Kapalı"],
  ] as const)("%j shows %s", (extra, expected) => {
    expect(entrySummary(value("x", extra))).toBe(expected);
  });

  it("follow the interface language", () => {
    setInterfaceLanguage("en");
    expect(entrySummary(value("x", { method: "integer" }))).toBe("Random integer");
    expect(entrySummary(value("x", { enabled: false }))).toBe("Disabled");
  });
});

it("keeps the key only for HMAC", () => {
  const hmac = value("x", { method: "hmac", key: "{{secret}}" });
  expect(withMethod(hmac, "hash").key).toBe("");
  expect(withMethod(withMethod(hmac, "hash"), "hmac").key).toBe("");
  expect(withMethod(hmac, "hmac").key).toBe("{{secret}}");
});

it("offers every reference but the value's own, with its kind", () => {
  const choices = inputChoices(
    [
      { key: "api_key", secret: true },
      { key: "user", secret: false },
      { key: "dynamic.sig", detail: "Dinamik değer", secret: true },
      { key: "dynamic.nonce", detail: "Dinamik değer", secret: true },
      { key: "body:/id", detail: "JSON alanı", secret: false },
    ],
    "sig",
  );
  expect(choices.map((choice) => choice.label)).toEqual([
    "api_key · Gizli değişken",
    "user · Değişken",
    "dynamic.nonce · Dinamik değer",
    "body:/id · JSON alanı",
  ]);
});

it.each([
  ["ab", 1, 1, "a{{k}}b", 6],
  ["abcd", 1, 3, "a{{k}}d", 6],
  ["", 0, 0, "{{k}}", 5],
])("inserts into %j at %i..%i", (text, start, end, expected, caret) => {
  expect(insertReference(text, "k", start, end)).toEqual({ text: expected, caret });
});
