import { beforeAll, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { setEntryEnabled } from "../../src/request/jsonEditor/tableEdits";
import {
  drawnPieces,
  jsonRowTops,
  jsonTableRows,
  nextValueRow,
  rowIndent,
  type JsonRow,
} from "../../src/request/jsonEditor/tableRows";
import { rowMenuItems } from "../../src/request/jsonEditor/rowMenu";
import { pathOf, tree } from "./jsonFixtures";

beforeAll(() => setInterfaceLanguage("tr"));

const sample = '{"user":{"name":"a\\nb","tags":["x",[1]]},"n":2,"off":{"deep":true}}';

const line = (row: JsonRow) =>
  `${"  ".repeat(row.depth)}${row.label} ${row.node.kind}${row.excluded ? " excluded" : ""}${
    row.underExcluded ? " under" : ""
  }`;

describe("table rows", () => {
  it("label members by key and array items by their parent's label and index", () => {
    const root = tree(sample);
    const rows = jsonTableRows(setEntryEnabled(root, pathOf(root, "off"), false), new Set());
    expect(rows.map(line)).toEqual([
      "Kök object",
      "  user object",
      "    name string",
      "    tags array",
      "      tags[0] string",
      "      tags[1] array",
      "        tags[1][0] number",
      "  n number",
      "  off object excluded",
      "    deep boolean excluded under",
    ]);
  });

  it("leave out the children of folded containers", () => {
    const root = tree(sample);
    const folded = new Set([pathOf(root, "user", "tags").join("/"), pathOf(root, "off").join("/")]);
    expect(jsonTableRows(root, folded).map((row) => row.label)).toEqual([
      "Kök",
      "user",
      "name",
      "tags",
      "n",
      "off",
    ]);
    expect(jsonTableRows(root, new Set([""])).map((row) => row.label)).toEqual(["Kök"]);
  });

  it("name each row and its parent by entry-id paths joined with a slash", () => {
    const root = tree(sample);
    const rows = jsonTableRows(root, new Set());
    const tags0 = rows.find((row) => row.label === "tags[0]")!;
    expect(tags0.path).toEqual(pathOf(root, "user", "tags", 0));
    expect(tags0.key).toBe(tags0.path.join("/"));
    expect(tags0.parentKey).toBe(pathOf(root, "user", "tags").join("/"));
    expect([tags0.index, tags0.siblings]).toEqual([0, 2]);
    expect(rows[1].parentKey).toBe("");
  });

  it.each([
    ["a one-line string", '{"s":"abc"}', 1],
    ["three lines", '{"s":"a\\nb\\nc"}', 3],
    ["five lines", '{"s":"1\\n2\\n3\\n4\\n5"}', 5],
    ["nine lines, shown as five", '{"s":"1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9"}', 5],
    ["a number", '{"s":12}', 1],
  ])("give %s a field of %i lines, and the row its height", (_, text, lines) => {
    const rows = jsonTableRows(tree(text), new Set());
    expect(rows[1].lines).toBe(lines);
    expect(jsonRowTops(rows)).toEqual([0, 34, 34 + 34 + (lines - 1) * 18]);
  });

  it.each([
    [0, 8],
    [1, 24],
    [12, 200],
    [30, 200],
  ])("indent depth %i by %i px", (depth, pixels) => {
    expect(rowIndent(depth)).toBe(pixels);
  });

  it("find the next row with a value field, past containers, booleans and null", () => {
    const rows = jsonTableRows(tree('{"a":"x","b":{"c":true,"d":null},"e":1}'), new Set());
    expect(nextValueRow(rows, 0)).toBe(1);
    expect(nextValueRow(rows, 1)).toBe(5);
    expect(nextValueRow(rows, 5)).toBe(-1);
  });
});

describe("row menu", () => {
  const rowsOf = (text: string) => {
    const root = tree(text);
    return jsonTableRows(setEntryEnabled(root, pathOf(root, "c"), false), new Set());
  };
  const menu = (row: JsonRow, folded = false, invalid = false) =>
    rowMenuItems(row, folded, invalid)
      .map((item) => `${item.label}${item.disabled ? " (off)" : ""}`)
      .join(", ");

  it.each([
    ["the root", 0, false, "Daralt, İçine alan ekle"],
    ["the folded root", 0, true, "Genişlet, İçine alan ekle"],
    [
      "the first member, a container",
      1,
      false,
      "Daralt, İçine alan ekle, Gönderimden çıkar, Yukarı taşı (off), Aşağı taşı, Alanı sil",
    ],
    ["a middle member", 3, false, "Gönderimden çıkar, Yukarı taşı, Aşağı taşı, Alanı sil"],
    [
      "an excluded last member",
      4,
      false,
      "Daralt, İçine alan ekle, Gönderime dahil et, Yukarı taşı, Aşağı taşı (off), Alanı sil",
    ],
    [
      "the only member under an excluded one",
      5,
      false,
      "Gönderimden çıkar (off), Yukarı taşı (off), Aşağı taşı (off), Alanı sil",
    ],
  ])("offers for %s", (_, index, folded, expected) => {
    expect(menu(rowsOf('{"a":{"x":1},"b":2,"c":{"y":3}}')[index], folded)).toBe(expected);
  });

  it("keeps only folding while the tree holds an invalid value", () => {
    const rows = rowsOf('{"a":{"x":1},"b":2,"c":{"y":3}}');
    expect(menu(rows[1], false, true)).toBe(
      "Daralt, İçine alan ekle (off), Gönderimden çıkar (off), Yukarı taşı (off), Aşağı taşı (off), Alanı sil (off)",
    );
  });
});

describe("drawn rows", () => {
  // Five rows of 34 px, the third 18 px higher.
  const tops = [0, 34, 68, 120, 154, 188];
  const shape = (pieces: ReturnType<typeof drawnPieces>) =>
    pieces.map((piece) => ("gap" in piece ? `gap ${piece.gap}` : `row ${piece.row}`)).join(", ");

  it.each<[string, number, number, number[], string]>([
    ["all of them", 0, 5, [], "row 0, row 1, row 2, row 3, row 4"],
    ["a middle band", 2, 4, [], "gap 68, row 2, row 3, gap 34"],
    ["a band and a kept row above it", 3, 5, [0], "row 0, gap 86, row 3, row 4"],
    ["a band and a kept row below it", 0, 2, [4], "row 0, row 1, gap 86, row 4"],
    ["a kept row inside the band", 1, 3, [2], "gap 34, row 1, row 2, gap 68"],
    ["no band, a kept row", 0, 0, [2], "gap 68, row 2, gap 68"],
    ["no kept row found", 0, 1, [-1], "row 0, gap 154"],
  ])("draw %s with spacers for the rest", (_, start, end, kept, expected) => {
    expect(shape(drawnPieces(tops, start, end, kept))).toBe(expected);
  });
});
