// Figures of a whole flow run, in node: 100 steps, each prepared from the workspace, sent to a
// send that answers on the next turn of the event loop (as the native reply arrives), tested and
// bound. The run as a whole, and the longest stretch the run keeps the event loop busy, seen as
// the largest gap between the beats of a zero-delay interval.
import { describe, it } from "vitest";
import type { ResponseOutput } from "../src/core/commands";
import type { Assertion, Flow, FlowStep } from "../src/core/flowRecords";
import type { Collection, Workspace } from "../src/core/workspace";
import { FlowRunner } from "../src/flows/run/flowRunner";
import type { RunState } from "../src/flows/runState";
import { createExecution } from "../src/flows/run/stepExecution";
import { prepareSend } from "../src/request/assembly";
import { createApplyBindings } from "../src/request/bindings";
import { listRecords } from "./listRecords";
import { report } from "./report";

const runBar = 2_000;
const stretchBar = 100;
const runs = 7;
const stepCount = 100;

// A list response of about 300,000 characters, so every kept copy is cut.
const body = JSON.stringify({ token: "t-123", items: listRecords(1_000, 160), total: 1_000 });
const answer: ResponseOutput = {
  status: 200,
  statusText: "OK",
  elapsedMs: 12,
  headers: [["Content-Type", "application/json"]],
  body,
  truncated: false,
  binary: false,
};

function workspace(): Workspace {
  const collection: Collection = {
    id: "c1",
    name: "Shop",
    variables: [
      { id: "h", key: "host", value: "https://shop.test", enabled: true },
      { id: "t", key: "token", value: "t-123", enabled: true },
    ],
    requests: Array.from({ length: 10 }, (_, index) => ({
      id: `r${index}`,
      name: `Request ${index}`,
      method: "POST",
      url: `{{host}}/items/${index}?token={{token}}`,
      headers: [{ id: "a", key: "Authorization", value: "Bearer {{token}}", enabled: true }],
      query: [],
      body: JSON.stringify({ index, note: "x".repeat(2_000), token: "{{token}}" }),
      bodyType: "json" as const,
      folder: "",
      timeout: 30,
      responseBindings: [{ id: "b", pointer: "/token", variable: "token", enabled: true }],
    })),
  };
  return { version: 1, activeId: "r0", collections: [collection] };
}

const assertions: Assertion[] = [
  {
    id: "a1",
    name: "",
    enabled: true,
    target: "status",
    operator: "equals",
    path: "",
    expected: "2xx",
  },
  {
    id: "a2",
    name: "",
    enabled: true,
    target: "json",
    operator: "equals",
    path: "/total",
    expected: "1000",
  },
  {
    id: "a3",
    name: "",
    enabled: true,
    target: "json",
    operator: "equals",
    path: "/token",
    expected: '"{{token}}"',
  },
  {
    id: "a4",
    name: "",
    enabled: true,
    target: "body",
    operator: "contains",
    path: "",
    expected: "items",
  },
];

function flow(): Flow {
  const steps: FlowStep[] = Array.from({ length: stepCount }, (_, index) => ({
    id: `s${index}`,
    collectionId: "c1",
    requestId: `r${index % 10}`,
    name: "",
    enabled: true,
    breakpoint: false,
    delayMs: 0,
    assertions,
  }));
  return {
    id: "f",
    name: "Bench",
    description: "",
    failurePolicy: "continue",
    variableScope: "run",
    steps,
  };
}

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
    report(
      `a run of ${stepCount} steps (${(body.length / 1000).toFixed(0)} kB responses)`,
      totals,
      runBar,
      100,
    );
    report("  the longest stretch without a turn of the event loop", stretches, stretchBar, 100);
  });
});
