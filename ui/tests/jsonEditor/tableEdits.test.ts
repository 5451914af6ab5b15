import { describe, expect, it } from "vitest";
import { type JsonKind, type JsonNode } from "../../src/request/jsonTree";
import {
  addChild,
  changeKind,
  freeFieldKey,
  kindChangeNeedsConfirm,
  removeEntry,
  setEntryEnabled,
  setEntryKey,
  setScalarText,
} from "../../src/request/jsonEditor/tableEdits";
import { compact, pathOf, tree } from "./jsonFixtures";

const sample = '{"a":1,"list":[true,"x"],"o":{"k":null}}';

describe("table edits", () => {
  it.each<[string, (root: JsonNode) => JsonNode, string]>([
    [
      "a key",
      (t) => setEntryKey(t, pathOf(t, "a"), "b"),
      '{"b":1,"list":[true,"x"],"o":{"k":null}}',
    ],
    [
      "a string",
      (t) => setScalarText(t, pathOf(t, "list", 1), "y\nz"),
      '{"a":1,"list":[true,"y\\nz"],"o":{"k":null}}',
    ],
    [
      "a number as typed",
      (t) => setScalarText(t, pathOf(t, "a"), "1e"),
      '{"a":1e,"list":[true,"x"],"o":{"k":null}}',
    ],
    [
      "a boolean",
      (t) => setScalarText(t, pathOf(t, "list", 0), "false"),
      '{"a":1,"list":[false,"x"],"o":{"k":null}}',
    ],
    [
      "a nested member",
      (t) => removeEntry(t, pathOf(t, "o", "k")),
      '{"a":1,"list":[true,"x"],"o":{}}',
    ],
    [
      "an array item",
      (t) => removeEntry(t, pathOf(t, "list", 0)),
      '{"a":1,"list":["x"],"o":{"k":null}}',
    ],
    [
      "a child of an array",
      (t) => addChild(t, pathOf(t, "list")),
      '{"a":1,"list":[true,"x",""],"o":{"k":null}}',
    ],
    [
      "a child of the root",
      (t) => addChild(t, []),
      '{"a":1,"list":[true,"x"],"o":{"k":null},"yeni_alan":""}',
    ],
  ])("change %s and nothing else", (_, edit, expected) => {
    const before = tree(sample);
    const after = edit(before);
    expect(compact(after)).toBe(expected);
    expect(compact(before)).toBe(sample);
  });

  it.each<[string, (root: JsonNode) => JsonNode]>([
    ["the same key", (t) => setEntryKey(t, pathOf(t, "a"), "a")],
    ["the same text", (t) => setScalarText(t, pathOf(t, "a"), "1")],
    ["the same type", (t) => changeKind(t, pathOf(t, "o"), "object")],
    ["the root as an entry", (t) => removeEntry(t, [])],
    ["an unknown entry", (t) => removeEntry(t, ["json-0"])],
    ["a child of a scalar", (t) => addChild(t, pathOf(t, "a"))],
    ["a flag already set", (t) => setEntryEnabled(t, pathOf(t, "a"), true)],
  ])("return the very tree for %s", (_, edit) => {
    const before = tree(sample);
    expect(edit(before)).toBe(before);
  });

  it("keeps the id of an edited entry", () => {
    const before = tree(sample);
    const [id] = pathOf(before, "a");
    expect(setEntryKey(before, [id], "b").entries[0].id).toBe(id);
  });

  it("sets and clears the send flag of one entry", () => {
    const before = tree(sample);
    const off = setEntryEnabled(before, pathOf(before, "o", "k"), false);
    expect(off.entries[2].node.entries[0].enabled).toBe(false);
    expect(
      setEntryEnabled(off, pathOf(off, "o", "k"), true).entries[2].node.entries[0].enabled,
    ).toBe(true);
  });

  it("names new members yeni_alan, then with the first free number from 2", () => {
    let object = tree("{}");
    for (let i = 0; i < 3; i += 1) object = addChild(object, []);
    expect(object.entries.map((entry) => entry.key)).toEqual([
      "yeni_alan",
      "yeni_alan_2",
      "yeni_alan_3",
    ]);
    object = removeEntry(object, pathOf(object, "yeni_alan_2"));
    expect(freeFieldKey(object)).toBe("yeni_alan_2");
    expect(freeFieldKey(tree('{"yeni_alan":1,"yeni_alan_2":2,"yeni_alan_4":3}'))).toBe(
      "yeni_alan_3",
    );
  });
});

describe("type changes", () => {
  it.each<[string, (string | number)[], JsonKind, string]>([
    ["a string to a number", ["s"], "number", '{"s":0,"o":{"x":1},"e":[]}'],
    ["a string to a boolean", ["s"], "boolean", '{"s":false,"o":{"x":1},"e":[]}'],
    ["a string to null", ["s"], "null", '{"s":null,"o":{"x":1},"e":[]}'],
    ["an object to an array", ["o"], "array", '{"s":"abc","o":[],"e":[]}'],
    ["an empty array to text", ["e"], "string", '{"s":"abc","o":{"x":1},"e":""}'],
    ["the root", [], "array", "[]"],
  ])("turn %s into a fresh node of the type", (_, steps, kind, expected) => {
    const before = tree('{"s":"abc","o":{"x":1},"e":[]}');
    expect(compact(changeKind(before, pathOf(before, ...steps), kind))).toBe(expected);
  });

  it.each<[string, string, JsonKind, boolean]>([
    ["an object with members", '{"x":1}', "array", true],
    ["an array with items", "[1]", "string", true],
    ["an empty object", "{}", "array", false],
    ["an empty array", "[]", "object", false],
    ["a string", '"a"', "number", false],
    ["an object to itself", '{"x":1}', "object", false],
  ])("ask first for %s: %s", (_, text, kind, asks) => {
    expect(kindChangeNeedsConfirm(tree(text), kind)).toBe(asks);
  });
});
