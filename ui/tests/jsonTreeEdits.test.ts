import { describe, expect, it } from "vitest";
import { type JsonNode, newJsonNode, parseJsonTree } from "../src/request/jsonTree";
import { type DropEdge, moveEntry, swapEntry, updateAtPath } from "../src/request/jsonTreeEdits";

// {"a":1,"b":2,"c":3,"d":{"x":true,"y":false}}, with entries found by key.
function fixture() {
  const tree = parseJsonTree('{"a":1,"b":2,"c":3,"d":{"x":true,"y":false}}');
  const id = (key: string) => {
    const top = tree.entries.find((entry) => entry.key === key);
    return (top ?? tree.entries[3].node.entries.find((entry) => entry.key === key)!).id;
  };
  return { tree, id, before: structuredClone(tree) };
}

const keys = (node: JsonNode) => node.entries.map((entry) => entry.key).join("");

describe("updateAtPath", () => {
  it("changes the node at the end of the id path and shares what it did not touch", () => {
    const { tree, id, before } = fixture();
    const next = updateAtPath(tree, [id("d"), id("y")], () => newJsonNode("null"));
    expect(next.entries[3].node.entries[1].node.kind).toBe("null");
    expect(next.entries[3].node.entries[1].id).toBe(id("y"));
    expect(next.entries[0]).toBe(tree.entries[0]);
    expect(next.entries[3].node.entries[0]).toBe(tree.entries[3].node.entries[0]);
    expect(tree).toEqual(before);
  });

  it("applies the change to the root for an empty path", () => {
    const { tree } = fixture();
    expect(updateAtPath(tree, [], () => newJsonNode("array"))).toEqual(newJsonNode("array"));
  });

  it("returns the very same tree for an id that is not on the path", () => {
    const { tree, id } = fixture();
    expect(updateAtPath(tree, ["json-0"], () => newJsonNode("null"))).toBe(tree);
    expect(updateAtPath(tree, [id("y")], () => newJsonNode("null"))).toBe(tree);
  });
});

describe("swapEntry", () => {
  it.each([
    ["b", -1, "bacd"],
    ["b", 1, "acbd"],
    ["d", -1, "abdc"],
    ["a", -1, "same"],
    ["d", 1, "same"],
    ["unknown", 1, "same"],
  ] as const)("moves %s by %i: %s", (key, direction, expected) => {
    const { tree, id, before } = fixture();
    const next = swapEntry(tree, key === "unknown" ? "json-0" : id(key), direction);
    if (expected === "same") expect(next).toBe(tree);
    else expect(keys(next)).toBe(expected);
    expect(tree).toEqual(before);
  });

  it("exchanges entries inside a nested container", () => {
    const { tree, id, before } = fixture();
    const next = swapEntry(tree, id("y"), -1);
    expect(keys(next)).toBe("abcd");
    expect(keys(next.entries[3].node)).toBe("yx");
    expect(next.entries[0]).toBe(tree.entries[0]);
    expect(tree).toEqual(before);
  });
});

describe("moveEntry", () => {
  it.each<[string, string, DropEdge, string]>([
    ["a", "d", "after", "bcda"],
    ["d", "a", "before", "dabc"],
    ["b", "a", "before", "bacd"],
    ["a", "c", "after", "bcad"],
    ["c", "a", "after", "acbd"],
    ["a", "b", "before", "same"],
    ["b", "a", "after", "same"],
    ["a", "a", "after", "same"],
    ["a", "x", "before", "same"],
    ["x", "a", "before", "same"],
    ["unknown", "a", "before", "same"],
    ["a", "unknown", "after", "same"],
  ])("moves %s to %s (%s): %s", (key, target, edge, expected) => {
    const { tree, id, before } = fixture();
    const idOf = (name: string) => (name === "unknown" ? "json-0" : id(name));
    const next = moveEntry(tree, idOf(key), idOf(target), edge);
    if (expected === "same") expect(next).toBe(tree);
    else expect(keys(next)).toBe(expected);
    expect(tree).toEqual(before);
  });

  it("reorders inside a nested container and keeps the moved entry's id", () => {
    const { tree, id } = fixture();
    const next = moveEntry(tree, id("x"), id("y"), "after");
    expect(next.entries[3].node.entries.map((entry) => entry.id)).toEqual([id("y"), id("x")]);
  });
});
