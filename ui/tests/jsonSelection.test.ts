import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../src/core/i18n";
import { newRequest, type SavedRequest, type JsonBodySelection } from "../src/core/workspace";
import {
  applySelection,
  carrySelection,
  effectiveBody,
  selectionFromTree,
  treeWithSelection,
} from "../src/request/jsonSelection";
import { type JsonNode, parseJsonTree, serializeJsonTree } from "../src/request/jsonTree";

beforeEach(() => setInterfaceLanguage("tr"));

const syntaxAt = (position: number) =>
  `Geçerli JSON gerekli · ${position}. karakter. Metniniz korunuyor.`;

// The tree written with its disabled entries left out: what a send would carry.
const sent = (tree: JsonNode) => JSON.stringify(JSON.parse(serializeJsonTree(tree, 0, true, true)));

// Every entry as "key" or "[index]" from the root down, with "-" before disabled ones.
function flags(node: JsonNode, prefix = ""): string[] {
  return node.entries.flatMap((entry, index) => {
    const name = prefix + (node.kind === "object" ? entry.key : `[${index}]`);
    return [(entry.enabled === false ? "-" : "") + name, ...flags(entry.node, name + ".")];
  });
}

const selection = (source: string, disabled: unknown): JsonBodySelection =>
  ({ source, disabled }) as JsonBodySelection;

describe("selectionFromTree", () => {
  it("records disabled entries depth-first, also inside disabled entries", () => {
    const text = '{"a":1,"b":{"c":[1,2,3],"d":2},"e":3}';
    const tree = applySelection(parseJsonTree(text), [[1], [1, 0, 2], [1, 1], [2]]);
    expect(selectionFromTree(text, tree)).toEqual({
      source: text,
      disabled: [[1], [1, 0, 2], [1, 1], [2]],
    });
  });

  it("gives no paths for a tree without disabled entries", () => {
    expect(selectionFromTree("[1]", parseJsonTree("[1]"))).toEqual({ source: "[1]", disabled: [] });
  });
});

describe("applySelection", () => {
  const text = '{"a":[10,20],"b":{"c":1}}';

  it("sets the flag on every entry from the index paths", () => {
    expect(
      flags(
        applySelection(parseJsonTree(text), [
          [0, 1],
          [1, 0],
        ]),
      ),
    ).toEqual(["a", "a.[0]", "-a.[1]", "b", "-b.c"]);
  });

  it("turns on entries that the given tree had off", () => {
    const off = applySelection(parseJsonTree(text), [[0], [1]]);
    expect(flags(applySelection(off, [[1]]))).toEqual(["a", "a.[0]", "a.[1]", "-b", "b.c"]);
  });

  it.each([
    ["an empty path", [[]]],
    ["a negative index", [[-1]]],
    ["a fraction", [[0.5]]],
    ["an index past the safe integers", [[2 ** 53]]],
    ["an index written as text", [["0"]]],
    ["a nested list", [[[0]]]],
    ["null", [null]],
    ["a bare number", [0]],
    ["a path that is no list", ["0"]],
    ["a path list that is no list", "0"],
    ["no path list", undefined],
    ["a path to nothing", [[5], [0, 0, 0]]],
  ])("ignores %s", (_, disabled) => {
    expect(flags(applySelection(parseJsonTree(text), disabled))).toEqual([
      "a",
      "a.[0]",
      "a.[1]",
      "b",
      "b.c",
    ]);
  });
});

describe("carrySelection", () => {
  const carry = (oldText: string, disabled: number[][], newText: string) =>
    flags(carrySelection(applySelection(parseJsonTree(oldText), disabled), parseJsonTree(newText)));

  it.each([
    ["object members by key", '{"a":1,"b":2}', [[1]], '{"b":2,"a":1}', ["-b", "a"]],
    ["nothing to a key that is gone", '{"a":1,"b":2}', [[1]], '{"c":3}', ["c"]],
    ["array items by position", "[1,2,3]", [[1]], "[3,2]", ["[0]", "-[1]"]],
    [
      "duplicate keys in order",
      '{"k":1,"k":2,"k":3}',
      [[1]],
      '{"x":0,"k":9,"k":8}',
      ["x", "k", "-k"],
    ],
    [
      "the flags of children below a member moved by key",
      '{"a":{"x":1,"y":2},"b":[0,1]}',
      [
        [0, 1],
        [1, 0],
      ],
      '{"b":[5,6,7],"a":{"y":0,"x":0}}',
      ["b", "-b.[0]", "b.[1]", "b.[2]", "a", "-a.y", "a.x"],
    ],
    ["nothing across a change of kind", '{"a":{"x":1}}', [[0, 0]], '{"a":["x"]}', ["a", "a.[0]"]],
    ["nothing when the root changes kind", "[1,2]", [[0]], '{"0":1}', ["0"]],
  ])("carries %s", (_, oldText, disabled, newText, expected) => {
    expect(carry(oldText, disabled, newText)).toEqual(expected);
  });

  it("leaves entries without a counterpart as they are, their own flags included", () => {
    const next = applySelection(parseJsonTree('{"new":1,"a":2}'), [[0]]);
    const old = applySelection(parseJsonTree('{"a":1}'), []);
    expect(flags(carrySelection(old, next))).toEqual(["-new", "a"]);
  });
});

describe("treeWithSelection", () => {
  it.each([
    ["no selection", '{"a":1,"b":2}', undefined, '{"a":1,"b":2}'],
    ["a selection without paths", '{"a":1}', selection('{"a":1}', []), '{"a":1}'],
    ["a selection on the same text", '{"a":1,"b":2}', selection('{"a":1,"b":2}', [[1]]), '{"a":1}'],
    [
      "a selection carried by key to reordered text",
      '{"b":2,"a":1}',
      selection('{"a":1,"b":2}', [[1]]),
      '{"a":1}',
    ],
    ["a selection whose key is gone", '{"c":3}', selection('{"a":1,"b":2}', [[1]]), '{"c":3}'],
    [
      "a selection whose old text no longer parses, applied by position",
      '{"x":1,"y":2}',
      selection('{"a":1,', [[1]]),
      '{"x":1}',
    ],
  ])("with %s", (_, body, chosen, expected) => {
    expect(sent(treeWithSelection(body, chosen))).toBe(expected);
  });

  it("passes the body's parse failure on", () => {
    expect(() => treeWithSelection('{"a":', selection('{"a":1}', [[0]]))).toThrow(
      new Error(syntaxAt(6)),
    );
  });
});

describe("effectiveBody", () => {
  const request = (extra: Partial<SavedRequest>): SavedRequest => ({
    ...newRequest("R"),
    bodyType: "json",
    ...extra,
  });

  it("sends a JSON body with one disabled field re-indented with two blanks", () => {
    const body = '{"name":"Tolvane","secret":"x","n":1.0e5}';
    expect(effectiveBody(request({ body, jsonBodySelection: selection(body, [[1]]) }))).toBe(
      '{\n  "name": "Tolvane",\n  "n": 1.0e5\n}',
    );
  });

  it.each([
    ["a JSON body without a selection", request({ body: '{"a":1}' })],
    [
      "a selection without paths",
      request({ body: '{"a":1}', jsonBodySelection: selection("", []) }),
    ],
    [
      "a text body with a selection",
      request({
        bodyType: "text",
        body: '{"a":1}',
        jsonBodySelection: selection('{"a":1}', [[0]]),
      }),
    ],
    [
      "a form body with a selection",
      request({ bodyType: "form", body: "a=1", jsonBodySelection: selection("a=1", [[0]]) }),
    ],
  ])("sends the stored body unchanged for %s", (_, saved) => {
    expect(effectiveBody(saved)).toBe(saved.body);
  });

  it("fails with the parse message when the stored body does not parse", () => {
    const saved = request({ body: "[1,]", jsonBodySelection: selection("[1,2]", [[1]]) });
    expect(() => effectiveBody(saved)).toThrow(new Error(syntaxAt(4)));
  });

  it("fails with the size message when the stored body exceeds the default limits", () => {
    const body = `["${"a".repeat(1_000_000)}"]`;
    const saved = request({ body, jsonBodySelection: selection(body, [[0]]) });
    expect(() => effectiveBody(saved)).toThrow(
      new Error("Tablo düzenleyici en fazla 1 MB JSON açar. Metin görünümünü kullanabilirsiniz."),
    );
  });

  it("writes a lone surrogate of the stored body as an escape", () => {
    const body = '{"a":"\\ud800","b":1}';
    expect(effectiveBody(request({ body, jsonBodySelection: selection(body, [[1]]) }))).toBe(
      '{\n  "a": "\\ud800"\n}',
    );
  });
});
