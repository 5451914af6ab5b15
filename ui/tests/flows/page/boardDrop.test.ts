import { describe, expect, it } from "vitest";
import { acceptsDrag, boardScrollAt, dropPlaceAt } from "../../../src/flows/page/boardDrop";

const board = { top: 100, bottom: 500, left: 0, right: 300 };
const nodes = [
  { stepId: "a", top: 120, bottom: 160 },
  { stepId: "b", top: 170, bottom: 210 },
];

describe("the drop place under the pointer", () => {
  it.each([
    ["above the middle of the second node", 180, { stepId: "b", edge: "before" }],
    ["below the middle of the second node", 200, { stepId: "b", edge: "after" }],
    ["between two nodes", 165, { stepId: "b", edge: "before" }],
    ["above the first node", 110, { stepId: "a", edge: "before" }],
    ["below the last node", 300, { stepId: null, edge: "after" }],
  ])("%s", (_, y, place) => {
    expect(dropPlaceAt(nodes, y)).toEqual(place);
  });

  it("is the end on an empty board", () => {
    expect(dropPlaceAt([], 150)).toEqual({ stepId: null, edge: "after" });
  });
});

describe("which drag events count", () => {
  const event = { requestId: "r1", x: 10, y: 150, phase: "move" as const };
  const open = { active: true, running: false, stepCount: 3, board };
  it.each([
    ["a cancel", { ...open }, { phase: "cancel" as const }],
    ["a hidden page", { ...open, active: false }, {}],
    ["a run", { ...open, running: true }, {}],
    ["no selected flow", { ...open, stepCount: null }, {}],
    ["a flow of 100 steps", { ...open, stepCount: 100 }, {}],
    ["a point outside the board", { ...open }, { y: 600 }],
    ["no board", { ...open, board: null }, {}],
  ])("ignores %s", (_, conditions, change) => {
    expect(acceptsDrag({ ...event, ...change }, conditions)).toBe(false);
  });

  it("takes a move and a drop inside the board of a flow with room", () => {
    expect(acceptsDrag(event, open)).toBe(true);
    expect(acceptsDrag({ ...event, phase: "drop" }, { ...open, stepCount: 99 })).toBe(true);
  });
});

describe("auto-scroll", () => {
  it.each([
    [100, -8],
    [136, -8],
    [137, 0],
    [463, 0],
    [464, 8],
  ])("at y %d scrolls by %d", (y, step) => {
    expect(boardScrollAt(y, board)).toBe(step);
  });
});
