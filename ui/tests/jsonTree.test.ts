import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../src/core/i18n";
import {
  type JsonKind,
  type JsonNode,
  newJsonNode,
  parseJsonTree,
  responseJsonLimits,
  serializeJsonTree,
} from "../src/request/jsonTree";
import { outcome } from "./outcome";

beforeEach(() => setInterfaceLanguage("tr"));

const tooLong = "Tablo düzenleyici en fazla 1 MB JSON açar. Metin görünümünü kullanabilirsiniz.";
const tooLarge = "Bu JSON tablo görünümü için çok büyük veya derin. Metin görünümünü kullanın.";
const syntaxAt = (position: number) =>
  `Geçerli JSON gerekli · ${position}. karakter. Metniniz korunuyor.`;
const invalidNumber = "Geçerli bir JSON sayısı girin.";
const invalidBoolean = "Boolean true veya false olmalı.";

const scalar = (kind: JsonKind, text: string): JsonNode => ({ kind, text, entries: [] });
const container = (
  kind: "object" | "array",
  members: [key: string, node: JsonNode, enabled?: boolean][],
): JsonNode => ({
  kind,
  text: "",
  entries: members.map(([key, node, enabled], i) => ({ id: `t-${i}`, key, node, enabled })),
});

// Values nested `levels` below the root, inside arrays or objects.
const nestedArrays = (levels: number) => "[".repeat(levels) + "1" + "]".repeat(levels);
const nestedObjects = (levels: number) => '{"a":'.repeat(levels) + "1" + "}".repeat(levels);
const zeros = (count: number) => `[${Array(count).fill("0").join(",")}]`;

describe("parseJsonTree", () => {
  it("keeps duplicate members as separate entries in source order", () => {
    const tree = parseJsonTree('{"a":1,"a":2}');
    expect(tree.entries.map((entry) => [entry.key, entry.node.text])).toEqual([
      ["a", "1"],
      ["a", "2"],
    ]);
    expect(serializeJsonTree(tree)).toBe('{\n  "a": 1,\n  "a": 2\n}');
  });

  it.each([
    "12345678901234567890",
    "-0.0E+00",
    "1.0e5",
    "0",
    "-0",
    "1E-7",
    "123.456e+78",
    "9007199254740993",
  ])("keeps the number %s digit for digit", (text) => {
    expect(parseJsonTree(text)).toEqual(scalar("number", text));
    expect(serializeJsonTree(parseJsonTree(`[${text}]`))).toBe(`[\n  ${text}\n]`);
  });

  it.each([
    ["true", scalar("boolean", "true")],
    ["false", scalar("boolean", "false")],
    ["null", scalar("null", "null")],
    ['"plain"', scalar("string", "plain")],
    ['"q\\"b\\\\s\\/"', scalar("string", 'q"b\\s/')],
    ['"\\b\\f\\n\\r\\t"', scalar("string", "\b\f\n\r\t")],
    ['"\\u00e9\\u00C9"', scalar("string", "éÉ")],
    ['"\\ud83d\\ude00"', scalar("string", "😀")],
    ['"\\ud800"', scalar("string", "\ud800")],
    ['"\\udc00x\\ud800"', scalar("string", "\udc00x\ud800")],
    ['"\ud800 raw"', scalar("string", "\ud800 raw")],
    ['"\u007f\u2028é"', scalar("string", "\u007f\u2028é")],
    [' \t\r\n"ws" \r\n\t', scalar("string", "ws")],
  ])("reads %j", (text, expected) => {
    expect(parseJsonTree(text)).toEqual(expected);
  });

  it.each([
    ["{}", "object"],
    ["[]", "array"],
    [" { \n } ", "object"],
    ["[\t]", "array"],
  ])("reads %j as an empty container written back as {} or []", (text, kind) => {
    const tree = parseJsonTree(text);
    expect(tree).toEqual({ kind, text: "", entries: [] });
    expect(serializeJsonTree(tree)).toBe(kind === "object" ? "{}" : "[]");
  });

  it("reads members and items with keys, values and the send flag on", () => {
    const tree = parseJsonTree(' {"k" : [ 1 , "x" , {} ] , "" : null } ');
    const [list, empty] = tree.entries;
    expect([list.key, list.enabled, empty.key, empty.node.kind]).toEqual(["k", true, "", "null"]);
    expect(list.node.entries.map((entry) => [entry.key, entry.node.kind, entry.node.text])).toEqual(
      [
        ["", "number", "1"],
        ["", "string", "x"],
        ["", "object", ""],
      ],
    );
  });

  it('numbers entries "json-" and a counter that keeps counting across parses', () => {
    const first = parseJsonTree("[1,2]").entries.map((entry) => entry.id);
    const second = parseJsonTree('{"a":1}').entries.map((entry) => entry.id);
    const counters = [...first, ...second].map((id) => {
      expect(id).toMatch(/^json-[1-9][0-9]*$/);
      return Number(id.slice("json-".length));
    });
    expect(counters).toEqual([counters[0], counters[0] + 1, counters[0] + 2]);
  });

  it.each([
    ['"abc",', 6],
    ["[1, 2,]", 7],
    ['{"a":1,}', 8],
    ["[1,,2]", 4],
    ["", 1],
    ["   ", 4],
    ["[", 2],
    ['{"a":1', 7],
    ["1 2", 3],
    ["[1 2]", 4],
    ["{a:1}", 2],
    ['{"a" 1}', 6],
    ["{,}", 2],
    ["01", 2],
    ["0x10", 2],
    ["-", 2],
    ["+1", 1],
    [".5", 1],
    ["1.", 3],
    ["1.e5", 3],
    ["1e", 3],
    ["1e+", 4],
    ["-Infinity", 2],
    ["NaN", 1],
    ["tru", 4],
    ["nul1", 4],
    ["True", 1],
    ["'a'", 1],
    ['"abc', 5],
    ['"abc\\"', 7],
    ['"a\\x"', 4],
    ['"\\u12g4"', 6],
    ['"\\u12"', 6],
    ['"a\nb"', 3],
    ['"\u0000"', 2],
    ['"\u001f"', 2],
    ["\u00a01", 1],
    ["\f1", 1],
  ])("fails on %j at character %i", (text, position) => {
    expect(outcome(() => parseJsonTree(text))).toBe(syntaxAt(position));
  });

  it.each([
    ["exactly 1,000,000 characters", "ok", `"${"a".repeat(999_998)}"`],
    ["1,000,001 characters", tooLong, `"${"a".repeat(999_999)}"`],
    ["1,000,001 characters that are no JSON", tooLong, "x".repeat(1_000_001)],
    ["a value 60 levels below the root in arrays", "ok", nestedArrays(60)],
    ["a value 61 levels below the root in arrays", tooLarge, nestedArrays(61)],
    ["a value 60 levels below the root in objects", "ok", nestedObjects(60)],
    ["a value 61 levels below the root in objects", tooLarge, nestedObjects(61)],
    ["4,000 nodes", "ok", zeros(3_999)],
    ["4,001 nodes", tooLarge, zeros(4_000)],
    ["a depth limit hit before a syntax error", tooLarge, nestedArrays(61).slice(0, 62) + "x"],
  ])("under the default limits, %s: %s", (_, expected, text) => {
    expect(outcome(() => parseJsonTree(text))).toBe(expected);
  });

  it.each([
    ["a value 120 levels below the root", "ok", nestedArrays(120), responseJsonLimits],
    ["a value 121 levels below the root", tooLarge, nestedArrays(121), responseJsonLimits],
    ["100,000 nodes", "ok", zeros(99_999), responseJsonLimits],
    ["100,001 nodes", tooLarge, zeros(100_000), responseJsonLimits],
    ["20,000,001 characters", tooLong, " ".repeat(20_000_000) + "1", responseJsonLimits],
    ["6 characters over a limit of 5", tooLong, "123456", { characters: 5, nodes: 9, depth: 9 }],
  ])("under other limits, %s: %s", (_, expected, text, limits) => {
    expect(outcome(() => parseJsonTree(text, limits))).toBe(expected);
  });

  it("keeps a number of almost a million digits", () => {
    const digits = "-" + "7".repeat(999_990) + ".5e-3";
    expect(parseJsonTree(digits).text).toBe(digits);
  });

  it("reads a body of 20,000,000 characters under the response limits in reasonable time", () => {
    const item = `"${"x".repeat(195)}\\n"`;
    const body = `[${Array(99_999).fill(item).join(",")}]`.padEnd(20_000_000, " ");
    const started = performance.now();
    const tree = parseJsonTree(body, responseJsonLimits);
    const elapsed = performance.now() - started;
    expect(tree.entries).toHaveLength(99_999);
    expect(tree.entries[99_998].node.text).toBe("x".repeat(195) + "\n");
    expect(elapsed).toBeLessThan(10_000);
  }, 30_000);

  it.each([
    ["one string full of escapes", `"${"\\n".repeat(9_999_999)}"`],
    ["one string full of escaped backslashes", `"${"\\\\".repeat(9_999_999)}"`],
    ["one number of 20,000,000 digits", "9".repeat(20_000_000)],
  ])(
    "reads %s under the response limits in reasonable time",
    (_, body) => {
      const started = performance.now();
      expect(parseJsonTree(body, responseJsonLimits).text.length).toBeGreaterThan(9_999_998);
      expect(performance.now() - started).toBeLessThan(10_000);
    },
    30_000,
  );
});

describe("newJsonNode", () => {
  it.each([
    ["object", ""],
    ["array", ""],
    ["string", ""],
    ["number", "0"],
    ["boolean", "false"],
    ["null", "null"],
  ] as const)("gives a new %s the text %j and no entries", (kind, text) => {
    const node = newJsonNode(kind);
    expect(node).toEqual({ kind, text, entries: [] });
    expect(serializeJsonTree(node)).toBe(
      kind === "object" ? "{}" : kind === "array" ? "[]" : kind === "string" ? '""' : text,
    );
  });
});

describe("serializeJsonTree", () => {
  const tree = container("object", [
    ["name", scalar("string", "Tolvane")],
    [
      "tags",
      container("array", [
        ["", scalar("number", "1")],
        ["", container("object", [])],
      ]),
    ],
    ["off", scalar("boolean", "true"), false],
    ["on", scalar("null", "null"), true],
  ]);

  it("writes two blanks per level, one entry per line", () => {
    expect(serializeJsonTree(tree)).toBe(
      '{\n  "name": "Tolvane",\n  "tags": [\n    1,\n    {}\n  ],\n  "off": true,\n  "on": null\n}',
    );
  });

  it("starts at the given level", () => {
    expect(serializeJsonTree(container("array", [["", scalar("number", "1")]]), 2)).toBe(
      "[\n      1\n    ]",
    );
  });

  it("leaves out disabled entries only when asked, and writes a container left empty as {}", () => {
    expect(serializeJsonTree(tree, 0, true, true)).toBe(
      '{\n  "name": "Tolvane",\n  "tags": [\n    1,\n    {}\n  ],\n  "on": null\n}',
    );
    const allOff = container("object", [["a", scalar("number", "1"), false]]);
    expect(serializeJsonTree(allOff, 0, true, true)).toBe("{}");
    expect(serializeJsonTree(allOff)).toBe('{\n  "a": 1\n}');
  });

  it.each([
    ['q"b\\s', '"q\\"b\\\\s"'],
    ["\n\t\r\b\f", '"\\n\\t\\r\\b\\f"'],
    ["\u0000\u001f", '"\\u0000\\u001f"'],
    ["/é😀\u007f\u2028", '"/é😀\u007f\u2028"'],
    ["\ud800", '"\\ud800"'],
    ["a\udfffb", '"a\\udfffb"'],
    ["\udc00\ud800", '"\\udc00\\ud800"'],
    ["\ud83d\ude00\ud83d", '"😀\\ud83d"'],
  ])("writes the string %j as %s", (text, literal) => {
    expect(serializeJsonTree(scalar("string", text))).toBe(literal);
    expect(serializeJsonTree(container("object", [[text, scalar("null", "null")]]))).toBe(
      `{\n  ${literal}: null\n}`,
    );
    expect(parseJsonTree(literal)).toEqual(scalar("string", text));
  });

  it.each(["1e", "abc", "", "01", "+1", " 1", "1 ", ".5", "0x10", "NaN"])(
    "refuses the number %j with the check on and writes it as it is with the check off",
    (text) => {
      const node = container("array", [["", scalar("number", text)]]);
      expect(outcome(() => serializeJsonTree(node))).toBe(invalidNumber);
      expect(serializeJsonTree(node, 0, false)).toBe(`[\n  ${text}\n]`);
    },
  );

  it.each(["yes", "", "True", "1"])(
    "refuses the boolean %j, also with the number check off",
    (text) => {
      expect(outcome(() => serializeJsonTree(scalar("boolean", text)))).toBe(invalidBoolean);
      expect(outcome(() => serializeJsonTree(scalar("boolean", text), 0, false))).toBe(
        invalidBoolean,
      );
    },
  );

  it("writes back the layout it reads", () => {
    const text = serializeJsonTree(tree);
    expect(serializeJsonTree(parseJsonTree(text))).toBe(text);
  });
});
