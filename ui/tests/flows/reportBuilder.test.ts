import { beforeEach, describe, expect, it } from "vitest";
import type { Flow, FlowStep } from "../../src/core/flowRecords";
import { setInterfaceLanguage } from "../../src/core/i18n";
import type { TestResult } from "../../src/flows/assertions";
import {
  buildFlowReport,
  type ReportRunState,
  type ReportStepResult,
} from "../../src/flows/reportBuilder";
import { validateFlowReport } from "../../src/flows/reportCheck";

beforeEach(() => setInterfaceLanguage("tr"));

const flowStep = (id: string, name = ""): FlowStep => ({
  id,
  collectionId: "c1",
  requestId: "r1",
  name,
  enabled: true,
  breakpoint: false,
  delayMs: 0,
  assertions: [],
});

const flow: Flow = {
  id: "f1",
  name: "Checkout",
  description: "",
  failurePolicy: "stop",
  steps: [flowStep("s1", "Login"), flowStep("s2"), flowStep("s3")],
};

const passedTest: TestResult = { id: "t1", name: "HTTP durumu", passed: true, message: "ok" };

const result = (stepId: string, extra: Partial<ReportStepResult> = {}): ReportStepResult => ({
  stepId,
  status: "pending",
  tests: [],
  warnings: [],
  ...extra,
});

const state = (extra: Partial<ReportRunState> = {}): ReportRunState => ({
  phase: "completed",
  results: [
    result("s1", {
      status: "passed",
      tests: [passedTest],
      warnings: ["w1", "w2"],
      response: { status: 201, elapsedMs: 15.5 },
    }),
    result("s2", { status: "skipped" }),
    result("s3", { status: "failed", response: { status: 500, elapsedMs: 3 } }),
  ],
  startedAt: Date.UTC(2026, 2, 1, 10, 0, 0, 5),
  finishedAt: Date.UTC(2026, 2, 1, 10, 0, 1, 5),
  ...extra,
});

const built = (runState = state(), source = flow) =>
  JSON.parse(buildFlowReport(source, runState, "run-1"));

describe("buildFlowReport", () => {
  it("writes the run with its keys in order and two-space indentation", () => {
    const text = buildFlowReport(flow, state(), "run-1");
    expect(text.startsWith('{\n  "id": "run-1",\n  "flowId": "f1",')).toBe(true);
    const report = JSON.parse(text);
    expect(Object.keys(report)).toEqual([
      "id",
      "flowId",
      "flow",
      "status",
      "startedAt",
      "durationMs",
      "steps",
    ]);
    expect(report).toMatchObject({
      flow: "Checkout",
      status: "completed",
      startedAt: "2026-03-01T10:00:00.005Z",
      durationMs: 1000,
    });
    expect(report.steps[0]).toEqual({
      step: 1,
      stepId: "s1",
      name: "Login",
      status: "passed",
      httpStatus: 201,
      durationMs: 15.5,
      tests: [passedTest],
      warningCount: 2,
    });
    expect(Object.keys(report.steps[0])).toEqual([
      "step",
      "stepId",
      "name",
      "status",
      "httpStatus",
      "durationMs",
      "tests",
      "warningCount",
    ]);
    expect(() => validateFlowReport(report)).not.toThrow();
  });

  it.each([
    ["tr", "Adım 2"],
    ["en", "Step 2"],
  ])("names an unnamed step by its position in %s", (language, name) => {
    setInterfaceLanguage(language as "tr" | "en");
    expect(built().steps[1].name).toBe(name);
  });

  it("lists a run cancelled before any step as pending steps without responses", () => {
    const cancelled = state({
      phase: "cancelled",
      results: [result("s1", { status: "cancelled" }), result("s2"), result("s3")],
    });
    const report = built(cancelled);
    expect(report.status).toBe("cancelled");
    expect(report.steps.map((step: { status: string }) => step.status)).toEqual([
      "cancelled",
      "pending",
      "pending",
    ]);
    for (const step of report.steps) {
      expect(step).not.toHaveProperty("httpStatus");
      expect(step).not.toHaveProperty("durationMs");
    }
  });

  it.each<[string, Partial<ReportRunState>, number | undefined]>([
    ["both wall-clock times only", {}, 1000],
    [
      "the monotonic readings over the wall clock, in whole milliseconds",
      { startedMark: 10.25, finishedMark: 510.85 },
      501,
    ],
    ["a wall clock set back during the run", { finishedAt: Date.UTC(2026, 2, 1, 9) }, 0],
    [
      "a wall clock set back, with monotonic readings",
      { finishedAt: Date.UTC(2026, 2, 1, 9), startedMark: 1, finishedMark: 21 },
      20,
    ],
    ["no end", { finishedAt: undefined }, undefined],
    ["no start", { startedAt: undefined, startedMark: 1, finishedMark: 2 }, undefined],
  ])("measures the duration from %s", (_, times, durationMs) => {
    const report = built(state(times));
    expect(report.durationMs).toBe(durationMs);
    expect("durationMs" in report).toBe(durationMs !== undefined);
  });

  it("leaves the start out of a run that never started", () => {
    const report = built(state({ startedAt: undefined, finishedAt: undefined }));
    expect(report).not.toHaveProperty("startedAt");
    expect(report).not.toHaveProperty("durationMs");
  });

  it("cuts long test messages and names at code-point boundaries so the report stays valid", () => {
    const long: TestResult = {
      id: "t1",
      name: `${"n".repeat(199)}😀`,
      passed: false,
      message: `${"m".repeat(1_999)}😀 and more`,
    };
    const report = built(state({ results: [result("s1", { tests: [long] })] }));
    const [test] = report.steps[0].tests;
    expect(test.name).toBe("n".repeat(199));
    expect(test.message).toBe("m".repeat(1_999));
    expect(() => validateFlowReport(report)).not.toThrow();
    const exact: TestResult = { ...long, name: "n".repeat(200), message: "😀".repeat(1_000) };
    const kept = built(state({ results: [result("s1", { tests: [exact] })] })).steps[0].tests[0];
    expect([kept.name, kept.message]).toEqual([exact.name, exact.message]);
  });

  it("makes a new run id when none is given", () => {
    const first = JSON.parse(buildFlowReport(flow, state()));
    const second = JSON.parse(buildFlowReport(flow, state()));
    expect(first.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(first.id).not.toBe(second.id);
  });
});
