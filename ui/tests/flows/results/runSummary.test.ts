import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import { runPhaseLabel, stepStatusLabel } from "../../../src/flows/results/runLabels";
import {
  failedText,
  passedText,
  runTally,
  stepStatusLine,
} from "../../../src/flows/results/runSummary";
import { runState, stepResult } from "./fixtures";

beforeEach(() => setInterfaceLanguage("tr"));

describe("the run summary", () => {
  it("counts tests over every step and measures the run", () => {
    const failing = { id: "t2", name: "x", passed: false, message: "no" };
    const state = runState({
      results: [stepResult("s1"), stepResult("s2", { tests: [failing, failing] })],
    });
    expect(runTally(state)).toEqual({ passed: 1, failed: 2, durationMs: 1000 });
  });

  it("has no duration before the end is known", () => {
    expect(runTally(runState({ phase: "running", finishedAt: undefined })).durationMs).toBe(
      undefined,
    );
  });

  it("measures with the monotonic marks when the runner gives them", () => {
    const state = { ...runState(), startedMark: 10, finishedMark: 260 };
    expect(runTally(state).durationMs).toBe(250);
  });
});

describe("labels", () => {
  it("writes a step's status with its response", () => {
    const response = { status: 404, elapsedMs: 31 };
    expect(stepStatusLine(stepResult("s1", { status: "failed", response }))).toBe(
      "Başarısız · HTTP 404 · 31 ms",
    );
    expect(stepStatusLine(stepResult("s1", { status: "skipped" }))).toBe("Atlandı");
  });

  it.each([
    ["tr", ["1.234 test geçti", "1.001 test başarısız", "1 test geçti"]],
    ["en", ["1,234 tests passed", "1,001 tests failed", "1 test passed"]],
  ] as const)("groups the counts' digits in %s", (language, texts) => {
    setInterfaceLanguage(language);
    expect([passedText(1234), failedText(1001), passedText(1)]).toEqual(texts);
  });

  it("translates phases and statuses, keeping unknown phases as written", () => {
    setInterfaceLanguage("en");
    expect(runPhaseLabel("cancelled")).toBe("Stopped");
    expect(runPhaseLabel("exploded")).toBe("exploded");
    expect(stepStatusLabel("pending")).toBe("Pending");
    expect(stepStatusLabel("running")).toBe("Sending");
  });
});
