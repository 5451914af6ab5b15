import { describe, expect, it } from "vitest";
import { overscan, rowTops, visibleRange } from "../../src/collections/treeLayout";
import type { TreeRow } from "../../src/collections/treeRows";
import { collection, savedRequest } from "../support/workspaceRecords";

const heading: TreeRow = {
  kind: "collection",
  key: "c",
  collection: collection("c", "C"),
  collapsed: false,
};
const requestRow = (id: string): TreeRow => ({
  kind: "request",
  key: id,
  collectionId: "c",
  request: savedRequest(id, id),
  depth: 0,
});

// A heading (38 px), then 1,000 requests (30 px each).
const rows = [heading, ...Array.from({ length: 1000 }, (_, i) => requestRow(`r${i}`))];
const tops = rowTops(rows);

describe("row positions", () => {
  it("stacks rows by their heights, ending with the total", () => {
    expect(tops.slice(0, 3)).toEqual([0, 38, 68]);
    expect(tops.at(-1)).toBe(38 + 30_000);
  });

  it.each<[string, number, number, number, number]>([
    ["at the top", 0, 600, 0, 30],
    ["in the middle, widened by the overscan", 15_038, 600, 491, 531],
    ["at the bottom", 29_438, 600, 971, 1001],
    ["past the end", 40_000, 600, 1001, 1001],
    ["with no height", 0, 0, 0, 10],
  ])("%s", (_, top, height, start, end) => {
    expect(visibleRange(tops, top, height)).toEqual({ start, end });
  });

  it("draws every row that meets the visible part and the overscan", () => {
    const { start, end } = visibleRange(tops, 15_038, 600);
    expect(tops[start + 1]).toBeGreaterThan(15_038 - overscan);
    expect(tops[start]).toBeLessThanOrEqual(15_038 - overscan);
    expect(tops[end - 1]).toBeLessThan(15_038 + 600 + overscan);
    expect(tops[end]).toBeGreaterThanOrEqual(15_038 + 600 + overscan);
  });

  it("handles an empty tree", () => {
    expect(visibleRange(rowTops([]), 0, 600)).toEqual({ start: 0, end: 0 });
  });
});
