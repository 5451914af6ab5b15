// Figures of a whole flow run, in node: 100 steps, each prepared from the workspace, sent to a
// send that answers on the next turn of the event loop (as the native reply arrives), tested and
// bound. The run as a whole, and the longest stretch the run keeps the event loop busy, seen as
// the largest gap between the beats of a zero-delay interval.
import { describe, it } from "vitest";
import { FlowRunner } from "../src/flows/run/flowRunner";
import type { RunState } from "../src/flows/runState";
import { createExecution } from "../src/flows/run/stepExecution";
import { prepareSend } from "../src/request/assembly";
import { createApplyBindings } from "../src/request/bindings";
import {
  answer,
  answerKb,
  benchFlow as flow,
  benchWorkspace as workspace,
  stepCount,
} from "./benchFlow";
import { report } from "./report";

const runBar = 2_000;
const stretchBar = 100;
const runs = 7;

async function oneRun(): Promise<{ total: number; stretch: number; phase: RunState }> {
  let live = workspace();
  const execute = createExecution(flow(), live, {
    prepare: prepareSend,
    readSecret: async () => "",
    send: () => new Promise((resolve) => setTimeout(() => resolve(answer), 0)),
    cancel: async () => null,
    bind: createApplyBindings({
      readWorkspace: () => live,
      changeWorkspace: (update) => (live = update(live)),
      setSecret: async () => null,
    }),
  });
  let beat = performance.now();
  let stretch = 0;
  const heartbeat = setInterval(() => {
    const now = performance.now();
    stretch = Math.max(stretch, now - beat);
    beat = now;
  }, 0);
  const start = performance.now();
  const phase = await new Promise<RunState>((resolve) => {
    const runner = new FlowRunner(flow(), {
      execute,
      onChange: (state) => {
        if (state.phase !== "running") resolve(state);
      },
    });
    runner.start();
  });
  const total = performance.now() - start;
  clearInterval(heartbeat);
  stretch = Math.max(stretch, performance.now() - beat);
  return { total, stretch, phase };
}

describe("flow runner", () => {
  it("runs 100 steps against a send that answers at once", async () => {
    const totals: number[] = [];
    const stretches: number[] = [];
    for (let run = 0; run <= runs; run += 1) {
      const { total, stretch, phase } = await oneRun();
      if (phase.phase !== "completed") throw new Error(JSON.stringify(phase.results[0]));
      if (run === 0) continue; // the first run warms the engine up
      totals.push(total);
      stretches.push(stretch);
    }
    report(`a run of ${stepCount} steps (${answerKb} responses)`, totals, runBar, 100);
    report("  the longest stretch without a turn of the event loop", stretches, stretchBar, 100);
  });
});
