// The figures of the run summary and the status line of one step's result.
import { formatNumber, translateCount } from "../../core/i18n";
import { runDuration, type ReportRunState } from "../reportBuilder";
import type { RunState, StepResult } from "../runState";
import { stepStatusLabel } from "./runLabels";

export interface RunTally {
  passed: number;
  failed: number;
  // Milliseconds from the run's start to its end; absent until both are known.
  durationMs?: number;
}

export function runTally(state: RunState & ReportRunState): RunTally {
  let passed = 0;
  let failed = 0;
  for (const result of state.results) {
    for (const test of result.tests) {
      if (test.passed) passed += 1;
      else failed += 1;
    }
  }
  return { passed, failed, durationMs: runDuration(state) };
}

const count = (value: unknown) => (typeof value === "number" ? value : "?");

// The status label, then, with a response, "HTTP <status>" and the elapsed time.
export function stepStatusLine(result: StepResult): string {
  const label = stepStatusLabel(result.status);
  const { response } = result;
  if (!response) return label;
  return `${label} · HTTP ${count(response.status)} · ${count(response.elapsedMs)} ms`;
}

export const sessionOnlyNote = "Çalışma kaydı yalnızca bu oturumda tutulur.";

export const durationText = (milliseconds: number) => `${milliseconds} ms`;

export const passedText = (passed: number) =>
  `${formatNumber(passed)}${translateCount(" test geçti", passed)}`;

export const failedText = (failed: number) =>
  `${formatNumber(failed)} ${translateCount("test başarısız", failed)}`;
