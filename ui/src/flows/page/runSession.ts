// The start and the course of one run at a time, apart from React: builds the executor and the
// runner, keeps the copy of the flow taken at the start, and reports every change. A second start
// while a run is being started or is running or paused is ignored, so a double click starts one
// run.
import type { Flow } from "../../core/flowRecords";
import { failureMessage } from "../../core/workspaceStore";
import { finalPhases, isRunActive, type RunControls, type RunState } from "../runState";

export interface RunnerDependencies<X> {
  execute: X;
  onChange(state: RunState): void;
}

export type RunnerFactory<X> = (flow: Flow, dependencies: RunnerDependencies<X>) => RunControls;

// A run as the page shows it: its id, the flow as it was at the start, and its latest state.
export interface ShownRun {
  id: string;
  flow: Flow;
  state: RunState;
}

export interface RunSessionDependencies<X> {
  // Builds the step executor, or throws the reason the flow cannot run now.
  createExecution(flow: Flow): X;
  createRunner: RunnerFactory<X>;
  newRunId(): string;
  // Every change of the shown run.
  show(run: ShownRun): void;
  // Whether a run is running or paused, with the function that stops it.
  activity(active: boolean, stop?: () => void): void;
  // The run reached a final phase.
  finished?(run: ShownRun): void;
}

export class RunSession<X> {
  private runner: RunControls | null = null;
  private live = false;

  constructor(private readonly dependencies: RunSessionDependencies<X>) {}

  get active(): boolean {
    return this.live;
  }

  // Throws the message of a refused start; returns false when a run is already under way.
  start(flow: Flow, paused: boolean): boolean {
    if (this.live) return false;
    const { dependencies } = this;
    let execute: X;
    let runner: RunControls;
    try {
      execute = dependencies.createExecution(flow);
      const id = dependencies.newRunId();
      const copy = structuredClone(flow);
      runner = dependencies.createRunner(flow, {
        execute,
        onChange: (state) => this.changed(runner, { id, flow: copy, state }),
      });
    } catch (error) {
      dependencies.activity(false);
      throw new Error(failureMessage(error), { cause: error });
    }
    this.runner = runner;
    this.live = true;
    runner.start(paused);
    return true;
  }

  private changed(runner: RunControls, run: ShownRun): void {
    if (runner !== this.runner) return;
    const { phase } = run.state;
    if (finalPhases.has(phase)) this.live = false;
    this.dependencies.show(run);
    if (finalPhases.has(phase)) this.dependencies.finished?.(run);
    this.dependencies.activity(isRunActive(phase), () => runner.cancel());
  }

  pause(): void {
    this.runner?.pause();
  }

  resume(single = false): void {
    this.runner?.resume(single);
  }

  cancel(): void {
    this.runner?.cancel();
  }

  // Forgets a finished run; a live one is kept.
  forget(): void {
    if (!this.live) this.runner = null;
  }

  // The page going away: a live run is stopped.
  dispose(): void {
    const runner = this.runner;
    const wasLive = this.live;
    this.runner = null;
    this.live = false;
    if (wasLive) runner?.cancel();
    this.dependencies.activity(false);
  }
}
