import { beforeEach, describe, expect, it, vi } from "vitest";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import type { RunControls, RunState } from "../../../src/flows/runState";
import {
  RunSession,
  type RunnerDependencies,
  type ShownRun,
} from "../../../src/flows/page/runSession";
import { flowWith } from "./fixtures";

beforeEach(() => setInterfaceLanguage("tr"));

// A runner that reports the phases its controls lead to, and nothing more.
function fakeRunner(steps: number, dependencies: RunnerDependencies<unknown>) {
  const state: RunState = {
    phase: "idle",
    index: 0,
    results: Array.from({ length: steps }, (_, i) => ({
      stepId: `s${i}`,
      status: "pending" as const,
      tests: [],
      warnings: [],
    })),
  };
  const report = (phase: RunState["phase"]) => {
    state.phase = phase;
    dependencies.onChange(structuredClone(state));
  };
  const controls: RunControls = {
    start: vi.fn((paused?: boolean) => report(paused ? "paused" : "running")),
    resume: vi.fn(() => report("running")),
    pause: vi.fn(),
    cancel: vi.fn(() => report("cancelled")),
  };
  return { controls, report };
}

function session(createExecution: () => unknown = () => "executor") {
  const shown: ShownRun[] = [];
  const activity = vi.fn();
  const finished = vi.fn();
  const runners: ReturnType<typeof fakeRunner>[] = [];
  const createRunner = vi.fn((flow, dependencies: RunnerDependencies<unknown>) => {
    const runner = fakeRunner(flow.steps.length, dependencies);
    runners.push(runner);
    return runner.controls;
  });
  const run = new RunSession<unknown>({
    createExecution,
    createRunner,
    newRunId: () => `run-${runners.length}`,
    show: (next) => shown.push(next),
    activity,
    finished,
  });
  return { run, shown, activity, finished, runners, createRunner };
}

describe("starting a run", () => {
  it("starts one run for two starts in a row", () => {
    const { run, runners, createRunner } = session();
    const flow = flowWith(2);
    expect(run.start(flow, false)).toBe(true);
    expect(run.start(flow, false)).toBe(false);
    expect(createRunner).toHaveBeenCalledTimes(1);
    expect(runners[0].controls.start).toHaveBeenCalledWith(false);
  });

  it("hands the runner the executor and keeps a copy of the flow taken at the start", () => {
    const { run, shown, createRunner } = session();
    const flow = flowWith(1);
    run.start(flow, true);
    expect(createRunner.mock.calls[0][1].execute).toBe("executor");
    flow.name = "changed later";
    expect(shown[0].flow.name).toBe("Yeni akış");
    expect(shown[0].state.phase).toBe("paused");
  });

  it("throws the refusal's message and reports no activity", () => {
    const { run, activity } = session(() => {
      throw new Error("Önce devam eden işlemi tamamlayın.");
    });
    expect(() => run.start(flowWith(1), false)).toThrow("Önce devam eden işlemi tamamlayın.");
    expect(activity).toHaveBeenCalledWith(false);
    expect(run.active).toBe(false);
  });

  it("reports activity with a stop function, and the end once", () => {
    const { run, activity, finished, runners } = session();
    run.start(flowWith(1), false);
    const [active, stop] = activity.mock.calls.at(-1)!;
    expect(active).toBe(true);
    stop();
    expect(runners[0].controls.cancel).toHaveBeenCalled();
    expect(activity.mock.calls.at(-1)![0]).toBe(false);
    expect(finished).toHaveBeenCalledTimes(1);
    expect(run.active).toBe(false);
    expect(run.start(flowWith(1), false)).toBe(true);
  });

  it("cancels a live run when the page goes away and drops its later changes", () => {
    const { run, shown, runners, activity } = session();
    run.start(flowWith(1), false);
    const before = shown.length;
    run.dispose();
    expect(runners[0].controls.cancel).toHaveBeenCalled();
    expect(shown).toHaveLength(before);
    expect(activity.mock.calls.at(-1)).toEqual([false]);
  });
});
