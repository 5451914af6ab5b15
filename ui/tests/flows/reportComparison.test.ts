import { describe, expect, it } from "vitest";
import { type ComparedReport, compareFlowReports } from "../../src/flows/reportComparison";

// Steps written as "stepId:testId=pass|fail"; an empty id stands for an absent one, so the
// step number and the test name are used instead ("#n" gives the step number, "~name" the name).
function reportOf(...tests: string[]): ComparedReport {
  const steps = new Map<string, ComparedReport["steps"][number] & { tests: object[] }>();
  for (const entry of tests) {
    const [where, outcome] = entry.split("=");
    const [stepPart, testPart] = where.split(":");
    const step = stepPart.startsWith("#")
      ? { step: Number(stepPart.slice(1)), stepId: "" }
      : { step: 1, stepId: stepPart };
    const test = testPart.startsWith("~")
      ? { id: "", name: testPart.slice(1) }
      : { id: testPart, name: "same name" };
    const holder = steps.get(stepPart) ?? { ...step, tests: [] };
    holder.tests.push({ ...test, passed: outcome === "pass" });
    steps.set(stepPart, holder);
  }
  return { steps: [...steps.values()] };
}

describe("compareFlowReports", () => {
  it.each<[string, string[], string[], [number, number, number, number]]>([
    ["identical runs", ["s1:t1=pass", "s1:t2=fail"], ["s1:t1=pass", "s1:t2=fail"], [0, 0, 0, 0]],
    ["a test that passed before and fails now", ["s1:t1=fail"], ["s1:t1=pass"], [1, 0, 0, 0]],
    ["a test that failed before and passes now", ["s1:t1=pass"], ["s1:t1=fail"], [0, 1, 0, 0]],
    ["a new failing test", ["s1:t1=pass", "s1:t2=fail"], ["s1:t1=pass"], [0, 0, 1, 0]],
    ["a test gone", ["s1:t1=pass"], ["s1:t1=pass", "s1:t2=pass"], [0, 0, 0, 1]],
    ["a renamed test without an id", ["s1:~new=pass"], ["s1:~old=pass"], [0, 0, 1, 1]],
    [
      "a test without an id under the same name",
      ["s1:~same=fail"],
      ["s1:~same=pass"],
      [1, 0, 0, 0],
    ],
    ["the same test id in another step", ["s2:t1=fail"], ["s1:t1=pass"], [0, 0, 1, 1]],
    ["steps without ids matched by number", ["#2:t1=fail"], ["#2:t1=pass"], [1, 0, 0, 0]],
    ["steps without ids at another number", ["#3:t1=fail"], ["#2:t1=pass"], [0, 0, 1, 1]],
    [
      "a later test with the same key deciding",
      ["s1:t1=fail", "s1:t1=pass"],
      ["s1:t1=fail"],
      [0, 1, 0, 0],
    ],
    ["an empty previous run", ["s1:t1=pass", "s1:t2=fail"], [], [0, 0, 2, 0]],
  ])("counts %s", (_, current, previous, [regressions, fixed, added, removed]) => {
    expect(compareFlowReports(reportOf(...current), reportOf(...previous))).toEqual({
      regressions,
      fixed,
      added,
      removed,
    });
  });

  it('keys a step by the text of its id or number, so id "2" and number 2 meet', () => {
    const byId = {
      steps: [{ step: 1, stepId: "2", tests: [{ id: "t", name: "", passed: true }] }],
    };
    const byNumber = { steps: [{ step: 2, tests: [{ id: "t", name: "", passed: false }] }] };
    expect(compareFlowReports(byNumber, byId)).toEqual({
      regressions: 1,
      fixed: 0,
      added: 0,
      removed: 0,
    });
  });
});
