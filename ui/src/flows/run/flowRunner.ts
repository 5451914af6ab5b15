// The state machine of one flow run: phases, the current step, one result per step, pausing,
// single steps, breakpoints, delays, the failure policy, cancellation and the variables the
// response bindings produce for later steps. Every change is reported as a copy of the state.
import { type Flow, validateFlows } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import { newId } from "../../core/workspace";
import { failureMessage } from "../../core/workspaceStore";
import type { RequestInput } from "../../request/assembly";
import { evaluateAssertions } from "../assertions";
import type { RunControls, RunState, RunVariable, StepResult } from "../runState";
import { abortableWait, type Wait } from "./abortableWait";
import { inputSnapshot, responseSnapshot } from "./inspection";
import type { ExecutionResult, StepExecutor } from "./stepExecution";

export interface RunnerDependencies {
  execute: StepExecutor;
  onChange(state: RunState): void;
  // Milliseconds since the epoch.
  now?: () => number;
  // A monotonic clock in milliseconds, read at the run's start and end.
  mark?: () => number;
  wait?: Wait;
}

const pendingResult = (stepId: string): StepResult => ({
  stepId,
  status: "pending",
  tests: [],
  warnings: [],
});

function copyState(state: RunState): RunState {
  return {
    ...state,
    results: state.results.map((result) => ({
      ...result,
      tests: [...result.tests],
      warnings: [...result.warnings],
    })),
  };
}

function messageOf(error: unknown): string {
  return error === undefined || error === null ? "" : failureMessage(error);
}

export class FlowRunner implements RunControls {
  private readonly flow: Flow;
  private readonly state: RunState;
  private readonly now: () => number;
  private readonly mark: () => number;
  private readonly wait: Wait;
  private readonly abort = new AbortController();
  private pumping = false;
  private pauseRequested = false;
  private single = false;
  private bypass = -1;
  private variables: RunVariable[] = [];
  private readonly delayed = new Set<number>();

  // Throws the message of the first fault of the flow.
  constructor(
    flow: Flow,
    private readonly dependencies: RunnerDependencies,
  ) {
    validateFlows([flow]);
    this.flow = structuredClone(flow);
    this.now = dependencies.now ?? Date.now;
    this.mark = dependencies.mark ?? (() => performance.now());
    this.wait = dependencies.wait ?? abortableWait;
    this.state = {
      phase: "idle",
      index: 0,
      results: this.flow.steps.map((step) => pendingResult(step.id)),
    };
  }

  start(paused = false): void {
    if (this.state.phase !== "idle") return;
    this.state.startedAt = this.now();
    this.state.startedMark = this.mark();
    if (paused) {
      this.state.phase = "paused";
      this.state.reason = translate("Başlamadan önce duraklatıldı.");
      this.report();
      return;
    }
    this.state.phase = "running";
    this.report();
    void this.pump();
  }

  resume(single = false): void {
    if (this.state.phase !== "paused") return;
    this.single = single;
    this.bypass = this.state.index;
    this.pauseRequested = false;
    this.state.phase = "running";
    delete this.state.reason;
    this.report();
    void this.pump();
  }

  pause(): void {
    if (this.state.phase === "running") this.pauseRequested = true;
  }

  cancel(): void {
    if (this.state.phase !== "running" && this.state.phase !== "paused") return;
    this.abort.abort();
    this.state.phase = "cancelled";
    this.stampEnd();
    const current = this.state.results[this.state.index];
    if (current?.status === "pending" || current?.status === "running") {
      current.status = "cancelled";
    }
    this.variables = [];
    this.report();
  }

  private get cancelled(): boolean {
    return this.abort.signal.aborted;
  }

  // A listener's failure is its own: it must not end the run nor have its change told twice.
  private report(): void {
    try {
      this.dependencies.onChange(copyState(this.state));
    } catch {
      // Nothing of the run depends on the listener.
    }
  }

  private stampEnd(): void {
    this.state.finishedAt = this.now();
    this.state.finishedMark = this.mark();
  }

  private finish(phase: "completed" | "failed", reason?: string): void {
    this.state.phase = phase;
    if (reason !== undefined) this.state.reason = reason;
    this.stampEnd();
    this.variables = [];
    this.report();
  }

  // `pumping` is cleared before the change that ends the loop is reported, so a listener that
  // resumes at once starts a new loop instead of finding this one still marked.
  private async pump(): Promise<void> {
    if (this.pumping) return;
    this.pumping = true;
    try {
      const ended = await this.loop();
      this.pumping = false;
      if (ended) this.report();
    } catch (error) {
      this.pumping = false;
      if (this.cancelled) return;
      this.finish("failed", messageOf(error) || translate("Akış hatası."));
    }
  }

  // Runs steps while the phase is "running"; true when the loop ended with a change still to
  // report (a pause, a stop on failure, or the end of the run).
  private async loop(): Promise<boolean> {
    const { steps } = this.flow;
    while (this.state.index < steps.length && this.state.phase === "running") {
      const index = this.state.index;
      const step = steps[index];
      const result = this.state.results[index];
      if (!step.enabled) {
        result.status = "skipped";
        this.state.index += 1;
        this.report();
        continue;
      }
      const atBreakpoint = step.breakpoint && index !== this.bypass;
      if (this.pauseRequested || atBreakpoint) {
        this.state.phase = "paused";
        this.state.reason = translate(
          atBreakpoint ? "Breakpoint: istek henüz gönderilmedi." : "Duraklatıldı.",
        );
        return true;
      }
      if (step.delayMs > 0 && !this.delayed.has(index)) {
        await this.wait(step.delayMs, this.abort.signal);
        this.delayed.add(index);
        continue;
      }
      this.bypass = -1;
      result.status = "running";
      result.startedAt = this.now();
      this.report();
      if (!(await this.runStep(index))) return false;
      if (this.state.phase !== "running") return true;
      if (this.single || this.pauseRequested) {
        this.pauseRequested = true;
        this.single = false;
      }
    }
    if (this.state.phase !== "running") return false;
    const failed = this.state.results.some((result) => result.status === "failed");
    this.state.phase = failed ? "failed" : "completed";
    this.stampEnd();
    this.variables = [];
    return true;
  }

  // Sends the step and records its outcome; false when the run was cancelled meanwhile.
  private async runStep(index: number): Promise<boolean> {
    const step = this.flow.steps[index];
    const result = this.state.results[index];
    const onInput = (input: RequestInput) => {
      if (this.cancelled) return;
      result.input = inputSnapshot(input);
      result.values = [...input.redactValues];
      this.report();
    };
    try {
      const outcome = await this.dependencies.execute(
        step,
        this.variables.map((row) => ({ ...row })),
        this.abort.signal,
        onInput,
      );
      if (this.cancelled) return false;
      this.record(result, step.assertions, outcome);
    } catch (error) {
      if (this.cancelled) return false;
      result.status = "failed";
      result.error = messageOf(error) || translate("İstek çalıştırılamadı.");
    }
    result.finishedAt = this.now();
    this.state.index += 1;
    this.report();
    if (result.status === "failed" && this.flow.failurePolicy === "stop") {
      this.state.phase = "failed";
      this.state.reason = translate("Başarısız adımda durduruldu.");
      this.stampEnd();
      this.variables = [];
    }
    return true;
  }

  private record(
    result: StepResult,
    assertions: Flow["steps"][number]["assertions"],
    outcome: ExecutionResult,
  ): void {
    const { input, response, updates, warnings } = outcome;
    result.tests = evaluateAssertions(response, assertions, outcome.variables ?? this.variables);
    result.warnings = [...warnings];
    const secrets = updates.filter((update) => update.secret).map((update) => update.value);
    result.values = [...new Set([...input.redactValues, ...secrets])];
    result.input = inputSnapshot(input);
    result.response = responseSnapshot(response);
    for (const { variable, value, secret } of updates) {
      this.variables = this.variables.filter((row) => row.key !== variable);
      this.variables.push({
        id: newId(),
        key: variable,
        value,
        transientSecret: secret,
        enabled: true,
      });
    }
    const passed = result.tests.every((test) => test.passed) && result.warnings.length === 0;
    result.status = passed ? "passed" : "failed";
  }
}
