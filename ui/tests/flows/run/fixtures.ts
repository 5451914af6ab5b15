// Small flows, steps, responses and a scripted step executor for the run tests.
import type { ResponseOutput } from "../../../src/core/commands";
import type { Assertion, Flow, FlowStep } from "../../../src/core/flowRecords";
import type { RunState, RunVariable } from "../../../src/flows/runState";
import { FlowRunner, type RunnerDependencies } from "../../../src/flows/run/flowRunner";
import type { ExecutionResult, StepExecutor } from "../../../src/flows/run/stepExecution";
import type { RequestInput } from "../../../src/request/assembly";

export const statusIs = (expected: string, enabled = true): Assertion => ({
  id: `status-${expected}`,
  name: "status",
  enabled,
  target: "status",
  operator: "equals",
  path: "",
  expected,
});

export const step = (id: string, extra: Partial<FlowStep> = {}): FlowStep => ({
  id,
  collectionId: "c1",
  requestId: "r1",
  name: "",
  enabled: true,
  breakpoint: false,
  delayMs: 0,
  assertions: [statusIs("2xx")],
  ...extra,
});

export const flow = (steps: FlowStep[], extra: Partial<Flow> = {}): Flow => ({
  id: "f1",
  name: "Checkout",
  description: "",
  failurePolicy: "stop",
  steps,
  ...extra,
});

export const response = (status = 200, body = "{}"): ResponseOutput => ({
  status,
  statusText: "OK",
  headers: [],
  body,
  truncated: false,
  elapsedMs: 3,
});

export const input = (body: string | null = null, redactValues: string[] = []): RequestInput => ({
  method: "GET",
  url: "https://example.test/",
  headers: [],
  body,
  timeout: 30,
  multipart: [],
  followRedirects: false,
  cookieMode: "off",
  redactValues,
});

export const outcome = (extra: Partial<ExecutionResult> = {}): ExecutionResult => ({
  input: input(),
  response: response(),
  updates: [],
  warnings: [],
  ...extra,
});

export interface ExecutorCall {
  stepId: string;
  variables: readonly RunVariable[];
  signal: AbortSignal;
  onInput: (input: RequestInput) => void;
  resolve(result: ExecutionResult): void;
  reject(error: unknown): void;
}

// Each call waits until the test settles it, unless `answer` gives the outcome at once.
export function scriptedExecutor(answer?: (stepId: string) => ExecutionResult | Error) {
  const calls: ExecutorCall[] = [];
  const execute: StepExecutor = (current, variables, signal, onInput) =>
    new Promise((resolve, reject) => {
      calls.push({ stepId: current.id, variables, signal, onInput, resolve, reject });
      const given = answer?.(current.id);
      if (given instanceof Error) reject(given);
      else if (given !== undefined) resolve(given);
    });
  return { calls, execute };
}

export function startRunner(
  subject: Flow,
  execute: StepExecutor,
  extra: Partial<RunnerDependencies> = {},
) {
  const states: RunState[] = [];
  let clock = 1_000;
  const runner = new FlowRunner(subject, {
    execute,
    onChange: (state) => states.push(state),
    now: () => (clock += 1),
    ...extra,
  });
  const last = () => states[states.length - 1];
  const statuses = () => last().results.map((result) => result.status);
  return { runner, states, last, statuses };
}
