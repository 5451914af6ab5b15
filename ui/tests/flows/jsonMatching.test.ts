import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { jsonNodesEqual, resolveJsonPointer } from "../../src/flows/jsonMatching";
import { parseJsonTree, serializeJsonTree } from "../../src/request/jsonTree";
import { outcome } from "../outcome";

beforeEach(() => setInterfaceLanguage("tr"));

const found = (document: string, pointer: string) => {
  const node = resolveJsonPointer(parseJsonTree(document), pointer);
  return node === undefined ? "nothing" : serializeJsonTree(node).replace(/\s+/g, "");
};

describe("resolveJsonPointer", () => {
  const document = JSON.stringify({
    data: { id: 7, "a/b": 1, "m~n": 2, "~1": 3, "": 4 },
    items: ["x", "y"],
    leaf: "text",
  });

  it.each([
    ["the empty pointer", "", JSON.stringify(JSON.parse(document))],
    ["a nested member", "/data/id", "7"],
    ["a slash escaped as ~1", "/data/a~1b", "1"],
    ["a tilde escaped as ~0", "/data/m~0n", "2"],
    ["~01 as a tilde and a one, not a slash", "/data/~01", "3"],
    ["the empty member name", "/data/", "4"],
    ["the first element", "/items/0", '"x"'],
    ["the last element", "/items/1", '"y"'],
    ["an element beyond the end", "/items/2", "nothing"],
    ["an index with a leading zero", "/items/01", "nothing"],
    ["an index with a sign", "/items/-1", "nothing"],
    ["a name on an array", "/items/x", "nothing"],
    ["a member of a string", "/leaf/x", "nothing"],
    ["a missing member", "/nope", "nothing"],
    ["a member below a missing one", "/nope/deeper", "nothing"],
  ])("finds %s", (_, pointer, expected) => {
    expect(found(document, pointer)).toBe(expected);
  });

  it("refuses to choose between repeated members on the way", () => {
    const message = "JSON alanı yineleniyor; sonuç belirsiz.";
    expect(outcome(() => found('{"a":1,"a":2}', "/a"))).toBe(message);
    expect(outcome(() => found('{"a":{"b":1},"a":{"b":2}}', "/a/b"))).toBe(message);
    expect(found('{"a":1,"a":2,"b":3}', "/b")).toBe("3");
  });
});

describe("jsonNodesEqual", () => {
  const equal = (a: string, b: string) => jsonNodesEqual(parseJsonTree(a), parseJsonTree(b));

  it.each<[string, string, boolean]>([
    ["1.0", "1", true],
    ["1e2", "100", true],
    ["-0", "0", true],
    ["1", '"1"', false],
    ['"a"', '"a"', true],
    ['"\\u0041"', '"A"', true],
    ["true", "true", true],
    ["true", "false", false],
    ["null", "null", true],
    ["null", "false", false],
    ["[1,2]", "[1,2]", true],
    ["[1,2]", "[2,1]", false],
    ["[1,2]", "[1,2,3]", false],
    ["[]", "{}", false],
    ['{"a":1,"b":[1.0]}', '{"b":[1],"a":1.00}', true],
    ['{"a":1}', '{"a":1,"b":2}', false],
    ['{"a":1,"b":2}', '{"a":1,"c":2}', false],
    ['{"a":{"b":1}}', '{"a":{"b":2}}', false],
    ["12345678901234567890", "12345678901234567891", false],
  ])("compares %s with %s as %s", (a, b, result) => {
    expect(equal(a, b)).toBe(result);
  });

  it.each([
    ["the first", '{"a":1,"a":1}', '{"a":1,"b":1}'],
    ["the second", '{"a":1,"b":1}', '{"a":1,"a":1}'],
    ["a nested", '[{"x":{"a":1,"a":2}}]', '[{"x":{"a":1,"b":2}}]'],
  ])("refuses repeated keys in %s object", (_, a, b) => {
    expect(outcome(() => equal(a, b))).toBe("Yinelenen JSON alanları karşılaştırılamaz.");
  });

  it("tells objects with repeated keys apart by size without comparing them", () => {
    expect(equal('{"a":1,"a":1}', '{"a":1}')).toBe(false);
  });
});
