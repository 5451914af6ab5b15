import { describe, expect, it } from "vitest";
import type { Assertion } from "../../../src/core/flowRecords";
import {
  addRequestStep,
  addTest,
  delayFromText,
  duplicateStep,
  insertDroppedStep,
  moveStep,
  placeStep,
  shownEnvironment,
  withEnvironment,
  withTarget,
} from "../../../src/flows/page/stepEdits";
import { collection, flowWith, ids } from "./fixtures";

const collections = [
  collection("empty", []),
  collection("c1", ["r1", "r2"]),
  collection("c2", ["r9"]),
];

describe("adding steps", () => {
  it("adds a step on the first collection that holds a request, or with empty ids", () => {
    const added = addRequestStep(flowWith(0), collections)!;
    expect(added.flow.steps[0]).toMatchObject({
      id: added.stepId,
      collectionId: "c1",
      requestId: "r1",
    });
    const bare = addRequestStep(flowWith(0), [collection("empty", [])])!;
    expect(bare.flow.steps[0]).toMatchObject({ collectionId: "", requestId: "" });
    expect(addRequestStep(flowWith(100), collections)).toBeNull();
  });

  it.each([
    ["before the second step", 1, "before", 1],
    ["after the second step", 1, "after", 2],
    ["at the end", null, "after", 3],
  ] as const)("places a dropped request %s", (_, target, edge, at) => {
    const flow = flowWith(3);
    const place = { stepId: target === null ? null : flow.steps[target].id, edge };
    const added = insertDroppedStep(flow, collections, "r9", place)!;
    expect(added.flow.steps).toHaveLength(4);
    expect(added.flow.steps[at]).toMatchObject({
      id: added.stepId,
      collectionId: "c2",
      requestId: "r9",
    });
  });

  it("places nothing for a full flow, an unknown request or a target that no longer exists", () => {
    expect(
      insertDroppedStep(flowWith(100), collections, "r1", { stepId: null, edge: "after" }),
    ).toBeNull();
    expect(
      insertDroppedStep(flowWith(1), collections, "gone", { stepId: null, edge: "after" }),
    ).toBeNull();
    expect(
      insertDroppedStep(flowWith(1), collections, "r1", { stepId: "gone", edge: "after" }),
    ).toBeNull();
  });

  it("duplicates a step right after itself with new step and test ids, refused at 100", () => {
    const flow = flowWith(2);
    const { flow: next, stepId } = duplicateStep(flow, flow.steps[0].id)!;
    expect(ids(next.steps)).toEqual([flow.steps[0].id, stepId, flow.steps[1].id]);
    expect(next.steps[1].assertions[0].id).not.toBe(flow.steps[0].assertions[0].id);
    const full = flowWith(100);
    expect(duplicateStep(full, full.steps[0].id)).toBeNull();
  });

  it("adds tests up to 50", () => {
    let flow = flowWith(1);
    for (let count = 0; count < 60; count += 1) flow = addTest(flow, flow.steps[0].id);
    expect(flow.steps[0].assertions).toHaveLength(50);
  });
});

describe("moving steps", () => {
  it("moves up and down by one and leaves the ends alone", () => {
    const flow = flowWith(3);
    const [a, b, c] = ids(flow.steps);
    expect(ids(moveStep(flow, b, "up").steps)).toEqual([b, a, c]);
    expect(ids(moveStep(flow, b, "down").steps)).toEqual([a, c, b]);
    expect(moveStep(flow, a, "up")).toBe(flow);
    expect(moveStep(flow, c, "down")).toBe(flow);
  });

  it("places a dragged step before or after another", () => {
    const flow = flowWith(3);
    const [a, b, c] = ids(flow.steps);
    expect(ids(placeStep(flow, a, { stepId: c, edge: "after" }).steps)).toEqual([b, c, a]);
    expect(ids(placeStep(flow, c, { stepId: a, edge: "before" }).steps)).toEqual([c, a, b]);
  });
});

describe("the delay field", () => {
  it.each([
    ["", 0],
    ["abc", 0],
    ["1e400", 0],
    ["-5", 0],
    ["12.9", 12],
    ["300001", 300_000],
    ["250", 250],
  ])("writes %j as %d", (text, expected) => {
    const value = delayFromText(text);
    expect(value).toBe(expected);
    expect(Number.isFinite(value)).toBe(true);
  });
});

describe("tests and environments", () => {
  it.each([
    ["status", "equals", "2xx"],
    ["duration", "lessThan", "1000"],
    ["header", "exists", ""],
    ["json", "exists", ""],
    ["body", "contains", ""],
  ] as const)(
    "choosing target %s resets operator, path and expectation",
    (target, operator, expected) => {
      const test: Assertion = {
        id: "t",
        name: "n",
        enabled: true,
        target: "json",
        operator: "type",
        path: "/a",
        expected: "string",
      };
      expect(withTarget(test, target)).toEqual({ ...test, target, operator, path: "", expected });
    },
  );

  it("shows the flow's entry, else the active environment, and writes an entry", () => {
    const flow = flowWith(1);
    const c1 = { ...collection("c1", ["r1"]), activeEnvironmentId: "e1" };
    expect(shownEnvironment(flow, c1)).toBe("e1");
    const chosen = withEnvironment(flow, "c1", "");
    expect(shownEnvironment(chosen, c1)).toBe("");
    expect(chosen.environments).toEqual({ c1: "" });
  });
});
