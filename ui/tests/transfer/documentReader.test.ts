import { parse as parseYaml } from "yaml";
import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { readDocument } from "../../src/transfer/documentReader";
import { outcome } from "../outcome";

beforeEach(() => setInterfaceLanguage("tr"));

const unreadable = "Dosya geçerli JSON veya YAML değil.";

// What a plain YAML 1.2 core reading gives, the reference the JSON path must agree with.
const yamlReading = (text: string): unknown =>
  parseYaml(text, { version: "1.2", schema: "core", uniqueKeys: true });

describe("JSON texts read as a YAML core reading would", () => {
  it.each([
    ["numbers", "[0, -0, 1, -17, 2.5, 1e3, 1E-2, 0.1e+2, 12345678901234567890123, 1e999, -1e999]"],
    ["escapes", String.raw`["a\"b", "\\", "\/", "\b\f\n\r\t", "\u00e7\u011f", "\ud83d\ude00"]`],
    ["nesting", '{"a": {"b": [1, {"c": null}], "d": true, "e": false}, "f": []}'],
    ["member order", '{"z": 1, "a": 2, "m": 3}'],
    ["a member named like the prototype", '{"__proto__": {"x": 1}, "constructor": 2}'],
    ["the same key in different objects", '{"a": {"k": 1}, "b": {"k": 2}, "k": 3}'],
    ["texts that look like other scalars", '["true", "null", "1", "0x10", "~"]'],
    ["a key that only appears as a value elsewhere", '{"a": "b", "b": "a"}'],
    ["colons inside strings", '{"a": "x:y", "b": ["p:", ":q"]}'],
  ])("%s", (_, text) => {
    expect(readDocument(text)).toEqual(yamlReading(text));
    expect(Object.keys(readDocument(text) ?? {})).toEqual(Object.keys(yamlReading(text) ?? {}));
  });

  it("keeps a member named __proto__ as data, not as the prototype", () => {
    const document = readDocument('{"__proto__": {"polluted": true}}') as Record<string, unknown>;
    expect(Object.hasOwn(document, "__proto__")).toBe(true);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
  });

  it("reads past a byte-order mark", () => {
    expect(readDocument('\uFEFF{"a": 1}')).toEqual({ a: 1 });
    expect(readDocument("\uFEFFa: 1\n")).toEqual({ a: 1 });
  });
});

describe("refusals", () => {
  it.each([
    ["a JSON key twice", '{"a": 1, "a": 2}'],
    ["a JSON key twice in a nested object", '{"x": [{"k": 1, "k": 1}]}'],
    ["a JSON key twice spelled with an escape", '{"a": 1, "\\u0061": 2}'],
    ["a YAML key twice", "a: 1\na: 2\n"],
    ["two YAML documents", "a: 1\n---\nb: 2\n"],
    ["broken YAML", "a: [1, 2\n"],
    ["broken JSON that is no YAML either", '{"a": 1}}'],
    ["an undefined alias", "a: *missing\n"],
    ["an alias inside its own anchor", "example: &e {self: *e}\n"],
    ["an alias inside its own anchor, deeper", "a: &a [1, {b: [*a]}]\n"],
    [
      "aliases that expand beyond the budget",
      "a: &a [x, x, x, x, x, x, x, x, x, x]\n" +
        "b: &b [*a, *a, *a, *a, *a, *a, *a, *a, *a, *a]\n" +
        "c: &c [*b, *b, *b, *b, *b, *b, *b, *b, *b, *b]\n" +
        "d: [*c, *c, *c, *c, *c, *c, *c, *c, *c, *c]\n",
    ],
  ])("%s", (_, text) => {
    expect(outcome(() => readDocument(text))).toBe(unreadable);
  });

  it("accepts a few aliases within the budget", () => {
    expect(readDocument("base: &b {x: 1}\nuse: *b\n")).toEqual({ base: { x: 1 }, use: { x: 1 } });
  });
});

describe("YAML", () => {
  it.each([
    ["an empty text", "", null],
    ["only a comment", "# nothing\n", null],
    ["a scalar", "CURL https://example.com", "CURL https://example.com"],
    ["a list", "- a\n- b\n", ["a", "b"]],
    [
      "core schema scalars",
      "a: 0x1F\nb: .inf\nc: ~\nd: yes\ne: 0o17\n",
      {
        a: 31,
        b: Infinity,
        c: null,
        d: "yes",
        e: 15,
      },
    ],
    ["one document with a start marker", "---\nopenapi: 3.0.0\n", { openapi: "3.0.0" }],
  ])("%s", (_, text, expected) => {
    expect(readDocument(text)).toEqual(expected);
  });
});
