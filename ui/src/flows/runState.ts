// What a flow run looks like from outside the runner: the state it reports after every change,
// one result per step, and the handle the Flows page drives. The runner, the page and the result
// views all speak these types.
import type { ResponseOutput } from "../core/commands";
import type { RequestInput } from "../request/assembly";
import type { TestResult } from "./assertions";

export type RunPhase = "idle" | "running" | "paused" | "completed" | "failed" | "cancelled";

export type StepStatus = "pending" | "running" | "passed" | "failed" | "skipped" | "cancelled";

// The sent request as kept for inspection: the body cut to a bounded length.
export type InputSnapshot = RequestInput & { bodyTruncated?: boolean };

// The response as kept for inspection: no Base64 body, the text body cut to a bounded length.
export type ResponseSnapshot = ResponseOutput;

export interface StepResult {
  stepId: string;
  status: StepStatus;
  tests: TestResult[];
  warnings: string[];
  input?: InputSnapshot;
  // Texts to hide when the step is shown.
  values?: string[];
  response?: ResponseSnapshot;
  error?: string;
  // Milliseconds since the epoch; the delay before the step is not included.
  startedAt?: number;
  finishedAt?: number;
}

export interface RunState {
  phase: RunPhase;
  // The step that runs next or now; equals the number of steps when all are done.
  index: number;
  results: StepResult[];
  // Milliseconds since the epoch, and readings of a monotonic clock at the same two moments, from
  // which the run's duration is measured.
  startedAt?: number;
  finishedAt?: number;
  startedMark?: number;
  finishedMark?: number;
  reason?: string;
}

// A variable produced by a response binding during one run; it never outlives the run.
export interface RunVariable {
  id: string;
  key: string;
  value: string;
  transientSecret: boolean;
  enabled: true;
}

export const finalPhases: ReadonlySet<RunPhase> = new Set(["completed", "failed", "cancelled"]);

export const isRunActive = (phase: RunPhase) => phase === "running" || phase === "paused";

// The controls of one run. A runner serves exactly one run; calls outside their phase are ignored.
export interface RunControls {
  start(paused?: boolean): void;
  resume(single?: boolean): void;
  pause(): void;
  cancel(): void;
}
