// Small flows, run states and stored reports for the result-side tests.
import type { FlowReport } from "../../../src/core/commands";
import type { Flow, FlowStep } from "../../../src/core/flowRecords";
import type { RunState, StepResult } from "../../../src/flows/runState";

export const flowStep = (id: string, name = ""): FlowStep => ({
  id,
  collectionId: "c1",
  requestId: "r1",
  name,
  enabled: true,
  breakpoint: false,
  delayMs: 0,
  assertions: [],
});

export const flow: Flow = {
  id: "f1",
  name: "Checkout",
  description: "",
  failurePolicy: "stop",
  steps: [flowStep("s1", "Login"), flowStep("s2", "Order")],
};

export const stepResult = (stepId: string, changes: Partial<StepResult> = {}): StepResult => ({
  stepId,
  status: "passed",
  tests: [{ id: "t1", name: "HTTP durumu", passed: true, message: "200" }],
  warnings: [],
  ...changes,
});

export const runState = (changes: Partial<RunState> = {}): RunState => ({
  phase: "completed",
  index: 2,
  results: [stepResult("s1"), stepResult("s2")],
  startedAt: Date.UTC(2026, 0, 2, 3, 4, 5),
  finishedAt: Date.UTC(2026, 0, 2, 3, 4, 6),
  ...changes,
});

type StoredTest = { id?: string; name: string; passed: boolean; message?: string };

// A stored report whose steps are [stepId, tests] pairs.
export function storedReport(
  id: string,
  steps: [string, StoredTest[]][],
  changes: Partial<FlowReport> = {},
): FlowReport {
  return {
    id,
    flowId: "f1",
    flow: "Checkout",
    status: "completed",
    steps: steps.map(([stepId, tests], index) => ({
      step: index + 1,
      stepId,
      name: `Step ${index + 1}`,
      status: "passed",
      tests: tests.map((test) => ({ message: "", ...test })),
      warningCount: 0,
    })),
    ...changes,
  };
}
