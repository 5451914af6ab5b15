import { describe, expect, it } from "vitest";
import { displayText, elapsedSeconds, kilobytes } from "../../src/response/displayText";
import { highlightJsonLine } from "../../src/response/highlight";
import { cutAtCodePoint } from "../../src/core/textCut";
import { filterLines, lineWindow, viewerLines, visibleRows } from "../../src/response/viewerLines";

describe("display text", () => {
  it.each([
    [
      "keeps member order and indents by two",
      '{"b":1,"a":[true,null]}',
      '{\n  "b": 1,\n  "a": [\n    true,\n    null\n  ]\n}',
    ],
    ["keeps a number's text", '{"n":1.0e5}', '{\n  "n": 1.0e5\n}'],
    ["falls back to the body for text that is not JSON", "<html>ok</html>", "<html>ok</html>"],
    ["falls back to the body for an invalid number", "[01]", "[01]"],
    ["keeps duplicate names", '{"a":1,"a":2}', '{\n  "a": 1,\n  "a": 2\n}'],
  ])("pretty %s", (_, body, shown) => {
    expect(displayText(body, "pretty")).toBe(shown);
    expect(displayText(body, "raw")).toBe(body);
  });

  it("falls back to the body when the tree is larger than the response limits", () => {
    const body = `[${"0,".repeat(100_000)}0]`;
    expect(displayText(body, "pretty")).toBe(body);
  });

  it("shows nothing without a body", () => {
    expect(displayText(null, "pretty")).toBe("");
  });

  it.each([
    [0, "0.00 KB"],
    [1536, "1.50 KB"],
    [5_242_880, "5120.00 KB"],
  ])("%d bytes read %s", (size, text) => expect(kilobytes(size)).toBe(text));

  it.each([
    [0, "0.0s"],
    [1299, "1.3s"],
    [61_060, "61.1s"],
  ])("%d ms elapsed read %s", (ms, text) => expect(elapsedSeconds(ms)).toBe(text));
});

describe("cutAtCodePoint", () => {
  it.each([
    ["abc", 5, "abc"],
    ["abcdef", 3, "abc"],
    ["a😀b", 2, "a"],
    ["a😀b", 3, "a😀"],
    ["😀", 1, ""],
  ])("%j cut to %d is %j", (text, limit, cut) => {
    expect(cutAtCodePoint(text, limit)).toBe(cut);
  });
});

describe("viewer lines", () => {
  it("lays out the first 50,000 of 200,000 lines, and search finds matches only among them", () => {
    const text = Array.from({ length: 200_000 }, (_, i) => `line ${i + 1}`).join("\n");
    const lines = viewerLines(text);
    expect(lines).toHaveLength(50_000);
    expect(lines.at(-1)).toEqual({ number: 50_000, text: "line 50000" });
    const found = filterLines(lines, "LINE 4999");
    expect(found.map((line) => line.number)).toEqual([4999, ...range(49_990, 49_999)]);
    expect(filterLines(lines, "line 150000")).toEqual([]);
  });

  it("lays out the first 1,000,000 characters without splitting a character", () => {
    const text = `${"a".repeat(999_999)}😀 tail\nnext`;
    const lines = viewerLines(text);
    expect(lines).toEqual([{ number: 1, text: "a".repeat(999_999) }]);
  });

  it("keeps empty lines and their numbers", () => {
    expect(viewerLines("a\n\nb\n")).toEqual([
      { number: 1, text: "a" },
      { number: 2, text: "" },
      { number: 3, text: "b" },
      { number: 4, text: "" },
    ]);
  });

  it("matches regardless of case and keeps every line for an empty search", () => {
    const lines = viewerLines('{\n  "Name": "Ada"\n}');
    expect(filterLines(lines, "nAME").map((line) => line.number)).toEqual([2]);
    expect(filterLines(lines, "")).toBe(lines);
  });

  it.each([
    ["at the top", 0, 400, 100, { start: 0, end: 28 }],
    ["in the middle", 1000, 400, 100, { start: 42, end: 78 }],
    ["between rows", 1010, 400, 100, { start: 42, end: 79 }],
    ["at the end", 1600, 400, 100, { start: 72, end: 100 }],
    ["in a short list", 0, 400, 3, { start: 0, end: 3 }],
    ["in an empty list", 0, 400, 0, { start: 0, end: 0 }],
    ["past the end", 5000, 400, 10, { start: 10, end: 10 }],
  ])("builds the rows in view and eight around them %s", (_, top, height, count, rows) => {
    expect(visibleRows(top, height, count)).toEqual(rows);
  });
});

function range(from: number, to: number): number[] {
  return Array.from({ length: to - from + 1 }, (_, i) => from + i);
}

describe("highlightJsonLine", () => {
  it.each([
    [
      '  "id": 12,',
      [
        { text: "  " },
        { text: '"id":', style: "json-key" },
        { text: " " },
        { text: "12", style: "json-number" },
        { text: "," },
      ],
    ],
    [
      '"a \\" b" : "x\\\\"',
      [
        { text: '"a \\" b" :', style: "json-key" },
        { text: " " },
        { text: '"x\\\\"', style: "json-string" },
      ],
    ],
    [
      "[true, false, null, -1.5e3]",
      [
        { text: "[" },
        { text: "true", style: "json-bool" },
        { text: ", " },
        { text: "false", style: "json-bool" },
        { text: ", " },
        { text: "null", style: "json-bool" },
        { text: ", " },
        { text: "-1.5e3", style: "json-number" },
        { text: "]" },
      ],
    ],
    ["trueish nullable v2 3px", [{ text: "trueish nullable v2 3px" }]],
    ["", [{ text: "" }]],
  ])("colours %j", (line, pieces) => {
    expect(highlightJsonLine(line)).toEqual(pieces);
  });

  it("leaves a line over 4,000 characters uncoloured", () => {
    const line = `"k": ${"1".repeat(4_000)}`;
    expect(highlightJsonLine(line)).toEqual([{ text: line }]);
    expect(highlightJsonLine(line.slice(0, 4_000)).length).toBeGreaterThan(1);
  });

  it("puts every character of the line into exactly one piece", () => {
    const line = '{"a":"b","c":[1,2.5,-3],"d":true} tail "open';
    expect(
      highlightJsonLine(line)
        .map((piece) => piece.text)
        .join(""),
    ).toBe(line);
  });
});

describe("lineWindow", () => {
  const line = "a".repeat(100_000);

  it.each([
    ["at the start", 0, 1000, 10, { start: 0, end: 2048 }],
    ["further right", 50_000, 1000, 10, { start: 3072, end: 6144 }],
    ["within the same block", 50_200, 1000, 10, { start: 3072, end: 6144 }],
    ["at the end", 999_000, 1000, 10, { start: 98_304, end: 100_000 }],
  ])("lays out the part in view and a block each side %s", (_, left, width, char, part) => {
    expect(lineWindow(line, left, width, char)).toEqual(part);
  });

  it("never splits a surrogate pair", () => {
    const text = `${"a".repeat(1023)}😀${"b".repeat(5000)}`;
    // Without care the window would start at 1024, the second half of the pair.
    const part = lineWindow(text, 2048 * 10, 1000, 10);
    expect(part.start).toBe(1023);
    const end = lineWindow(`${"c".repeat(2047)}😀${"d".repeat(5000)}`, 0, 10, 10);
    expect(end.end).toBe(2049);
  });
});
