// The summary of a finished flow run, as stored in the history and saved as a file. Names and
// messages are cut at code-point boundaries to what the report check accepts, so that a built
// report always passes it (the size of the whole report aside).
import type { Flow } from "../core/flowRecords";
import { translate } from "../core/i18n";
import { cutAtCodePoint } from "../core/textCut";
import { newId } from "../core/workspace";
import type { TestResult } from "./assertions";

const maxName = 200;
const maxMessage = 2_000;

export interface ReportStepResult {
  stepId: string;
  status: string;
  tests: readonly TestResult[];
  warnings: readonly string[];
  response?: { status?: unknown; elapsedMs?: unknown } | null;
}

export interface ReportRunState {
  phase: string;
  results: readonly ReportStepResult[];
  // Wall-clock times in milliseconds since the epoch.
  startedAt?: number;
  finishedAt?: number;
  // Readings of a monotonic clock at the same moments; the duration comes from these when both
  // are known, so that a change of the system clock during the run cannot make it wrong.
  startedMark?: number;
  finishedMark?: number;
}

// Whole milliseconds: the monotonic clock reads fractions of one.
export function runDuration(state: ReportRunState): number | undefined {
  const { startedAt, finishedAt, startedMark, finishedMark } = state;
  if (startedAt === undefined || finishedAt === undefined) return undefined;
  const elapsed =
    startedMark !== undefined && finishedMark !== undefined
      ? finishedMark - startedMark
      : finishedAt - startedAt;
  return Math.max(0, Math.round(elapsed));
}

const testRecord = ({ id, name, passed, message }: TestResult) => ({
  id,
  name: cutAtCodePoint(name, maxName),
  passed,
  message: cutAtCodePoint(message, maxMessage),
});

function stepEntry(flow: Flow, state: ReportRunState, index: number) {
  const step = flow.steps[index];
  const result = state.results[index];
  const response = result?.response ?? undefined;
  return {
    step: index + 1,
    stepId: step.id,
    name: cutAtCodePoint(step.name || translate("Adım {0}", [index + 1]), maxName),
    status: result?.status ?? "pending",
    httpStatus: response?.status,
    durationMs: response?.elapsedMs,
    tests: (result?.tests ?? []).map(testRecord),
    warningCount: result?.warnings.length ?? 0,
  };
}

// The report as JSON text with two-space indentation; absent values leave their keys out. `flow`
// is the copy taken when the run started, so renaming during the run changes nothing here.
export function buildFlowReport(flow: Flow, state: ReportRunState, runId = newId()): string {
  const report = {
    id: runId,
    flowId: flow.id,
    flow: cutAtCodePoint(flow.name, maxName),
    status: state.phase,
    startedAt: state.startedAt === undefined ? undefined : new Date(state.startedAt).toISOString(),
    durationMs: runDuration(state),
    steps: flow.steps.map((_, index) => stepEntry(flow, state, index)),
  };
  return JSON.stringify(report, null, 2);
}
