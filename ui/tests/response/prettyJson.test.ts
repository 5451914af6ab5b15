import { describe, expect, it } from "vitest";
import {
  parseJsonTree,
  responseJsonLimits,
  serializeJsonTree,
  type JsonLimits,
} from "../../src/request/jsonTree";
import { prettyJson } from "../../src/response/prettyJson";

// What the editable tree makes of the text, the form the fast writer must give.
function throughTree(text: string, limits: Readonly<JsonLimits>): string | null {
  try {
    return serializeJsonTree(parseJsonTree(text, limits));
  } catch {
    return null;
  }
}

const documents = [
  '{"b":1,"a":[true,null]}',
  '{"n":1.0e5,"m":-0.5E-3,"z":0,"big":123456789012345678901234567890}',
  '{"a":1,"a":2}',
  " \t\r\n[ ] ",
  "{}",
  '[{}, [], {"x": {}}]',
  '"just a string"',
  "42",
  "true",
  "null",
  '{"esc":"a\\"b\\\\c\\/d\\b\\f\\n\\r\\t","u":"\\u0041\\u00e9\\u20ac"}',
  '{"pair":"\\ud83d\\ude00","raw":"😀","lone":"\\ud800","lowAlone":"\\udc00x"}',
  '{"control":"\\u0001\\u001f"}',
  '{"nested":{"deeper":{"deepest":[1,[2,[3]]]}}}',
  '["ı", "İ", "ş"]',
  // Malformed texts.
  "",
  " ",
  "[1,]",
  "{,}",
  '{"a" 1}',
  '{"a":1,}',
  "[01]",
  "[1.]",
  "[.5]",
  "[-]",
  "[1e]",
  "[+1]",
  "[1] 2",
  "tru",
  "nul",
  "[True]",
  '"unterminated',
  '"raw\ttab"',
  '"bad \\x escape"',
  '"short \\u12"',
  "[1 2]",
  '{"a":1 "b":2}',
  "{'a':1}",
  "[NaN]",
  "]",
];

describe("prettyJson", () => {
  it.each(documents)("writes %j as the tree does", (text) => {
    expect(prettyJson(text, responseJsonLimits)).toBe(throughTree(text, responseJsonLimits));
  });

  it.each([
    ["nodes at the limit", "[1,2,3]", { characters: 100, nodes: 4, depth: 10 }],
    ["nodes over the limit", "[1,2,3,4]", { characters: 100, nodes: 4, depth: 10 }],
    [
      "object values count, names do not",
      '{"a":1,"b":2}',
      { characters: 100, nodes: 3, depth: 10 },
    ],
    ["depth at the limit", "[[[1]]]", { characters: 100, nodes: 10, depth: 3 }],
    ["depth over the limit", "[[[[1]]]]", { characters: 100, nodes: 10, depth: 3 }],
    ["characters at the limit", "[1, 2]", { characters: 6, nodes: 10, depth: 10 }],
    ["characters over the limit", "[1,  2]", { characters: 6, nodes: 10, depth: 10 }],
  ])("agrees with the tree on %s", (_, text, limits) => {
    expect(prettyJson(text, limits)).toBe(throughTree(text, limits));
  });

  it("agrees with the tree on a generated document of every kind of value", () => {
    const items = Array.from({ length: 300 }, (_, i) => ({
      id: i,
      name: `item ${i} "quoted" \\ ${String.fromCharCode(0x300 + i)}`,
      price: i + 0.25,
      tags: i % 3 === 0 ? [] : ["a", { deep: [i % 2 === 0, null] }],
      empty: {},
    }));
    const text = JSON.stringify({ items, total: 300 });
    expect(prettyJson(text, responseJsonLimits)).toBe(throughTree(text, responseJsonLimits));
  });

  it("refuses 120 levels and one more, and a tree of more than 100,000 values", () => {
    const deep = `${"[".repeat(122)}${"]".repeat(122)}`;
    expect(prettyJson(deep, responseJsonLimits)).toBeNull();
    expect(prettyJson(`${"[".repeat(121)}${"]".repeat(121)}`, responseJsonLimits)).not.toBeNull();
    expect(prettyJson(`[${"0,".repeat(99_998)}0]`, responseJsonLimits)).not.toBeNull();
    expect(prettyJson(`[${"0,".repeat(99_999)}0]`, responseJsonLimits)).toBeNull();
  });
});
