import { beforeEach, describe, expect, it } from "vitest";
import { type AssertionTarget, assertionOperators, validateFlows } from "../src/core/flowRecords";
import { setInterfaceLanguage } from "../src/core/i18n";
import {
  assertionOperatorLabels,
  assertionTargetLabels,
  expectedOnTargetChange,
  moveListItem,
  newAssertion,
  newFlow,
  newFlowStep,
} from "../src/flows/flowModel";
import { validateAssertion } from "../src/flows/flowValidation";

beforeEach(() => setInterfaceLanguage("tr"));

const uuid = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

describe("factories", () => {
  it("make a flow, a step and an assertion with fresh ids and their initial values", () => {
    const flow = newFlow();
    const step = newFlowStep("c1", "r1");
    expect(flow).toEqual({
      id: expect.stringMatching(uuid),
      name: "Yeni akış",
      description: "",
      failurePolicy: "stop",
      variableScope: "run",
      environments: {},
      steps: [],
    });
    expect(step).toEqual({
      id: expect.stringMatching(uuid),
      collectionId: "c1",
      requestId: "r1",
      name: "",
      enabled: true,
      breakpoint: false,
      delayMs: 0,
      assertions: [
        {
          id: expect.stringMatching(uuid),
          name: "Başarılı HTTP yanıtı",
          enabled: true,
          target: "status",
          operator: "equals",
          path: "",
          expected: "2xx",
        },
      ],
    });
    const ids = [flow.id, step.id, step.assertions[0].id, newAssertion().id];
    expect(new Set(ids).size).toBe(ids.length);
  });

  it("make records that pass the checks, strict ones included", () => {
    const flow = { ...newFlow(), steps: [newFlowStep("", "r1"), newFlowStep("", "r2")] };
    expect(() => validateFlows([flow, newFlow()])).not.toThrow();
    expect(() => validateAssertion(newAssertion())).not.toThrow();
  });
});

describe("target and operator tables", () => {
  const targets = Object.keys(assertionTargetLabels) as AssertionTarget[];

  it("offer the five targets in order, each with its first operator and expected text", () => {
    expect(
      targets.map((target) => [
        target,
        assertionOperators[target][0],
        expectedOnTargetChange[target],
      ]),
    ).toEqual([
      ["status", "equals", "2xx"],
      ["duration", "lessThan", "1000"],
      ["header", "exists", ""],
      ["json", "exists", ""],
      ["body", "contains", ""],
    ]);
  });

  it("label every operator that a target offers", () => {
    for (const target of targets) {
      for (const operator of assertionOperators[target]) {
        expect(assertionOperatorLabels[operator]).toBeTruthy();
      }
    }
  });

  // Picking a target sets its first operator and expected text and clears the path; with a header
  // name typed in where one is required, the test can run as it is.
  it.each(targets)(
    "makes %s with its first operator and expected text a runnable test",
    (target) => {
      const assertion = {
        ...newAssertion(),
        target,
        operator: assertionOperators[target][0],
        expected: expectedOnTargetChange[target],
        path: target === "header" ? "Content-Type" : "",
      };
      expect(() => validateAssertion(assertion, true)).not.toThrow();
    },
  );
});

describe("moveListItem", () => {
  const list = ["a", "b", "c", "d"].map((id) => ({ id }));
  const order = (items: { id: string }[]) => items.map((item) => item.id).join("");

  it.each([
    ["the first after the last", "a", "d", true, "bcda"],
    ["the last before the first", "d", "a", false, "dabc"],
    ["up: before the previous", "c", "b", false, "acbd"],
    ["down: after the next", "b", "c", true, "acbd"],
    ["before its own successor", "a", "b", false, "abcd"],
    ["a later one before an earlier one", "d", "b", false, "adbc"],
  ])("moves %s", (_, moved, target, after, expected) => {
    const moveResult = moveListItem(list, moved, target, after);
    expect(order(moveResult)).toBe(expected);
    expect(moveResult).not.toBe(list);
    expect(order(list)).toBe("abcd");
  });

  it("moves before the target when no after flag is given", () => {
    expect(order(moveListItem(list, "d", "a"))).toBe("dabc");
  });

  it.each([
    ["an unknown target", "a", "x"],
    ["an unknown moved id", "x", "a"],
    ["a move onto itself", "b", "b"],
  ])("returns the very same list for %s", (_, moved, target) => {
    expect(moveListItem(list, moved, target, true)).toBe(list);
  });
});
