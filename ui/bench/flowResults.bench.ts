// Figures of the result side of the Flows page, in node: listing and checking the 50 stored
// reports a flow can have, and masking a step whose response body is at the inspection limit
// with 20 secret values, as JSON and as text.
import { describe, it } from "vitest";
import type { FlowReport } from "../src/core/commands";
import { InspectionRedaction } from "../src/flows/results/inspectionRedaction";
import { inspectionBodyLimit } from "../src/flows/results/bodyMasking";
import { listStoredReports } from "../src/flows/results/reportHistory";
import type { StepResult } from "../src/flows/runState";
import { listRecords } from "./listRecords";
import { report } from "./report";

const runs = 7;

function measure(name: string, bar: number, work: () => Promise<unknown> | unknown) {
  return async () => {
    const samples: number[] = [];
    for (let run = 0; run <= runs; run += 1) {
      const start = performance.now();
      await work();
      const elapsed = performance.now() - start;
      if (run > 0) samples.push(elapsed); // the first run warms the engine up
    }
    report(name, samples, bar);
  };
}

// A report of `steps` steps with `tests` tests each and messages of 200 characters.
function storedReport(index: number, steps: number, tests: number): FlowReport {
  return {
    id: `run-${String(index).padStart(3, "0")}`,
    flowId: "flow-1",
    flow: "Checkout",
    status: index % 3 === 0 ? "failed" : "completed",
    startedAt: new Date(Date.UTC(2026, 0, 1) + index * 60_000).toISOString(),
    durationMs: 1_500 + index,
    steps: Array.from({ length: steps }, (_, step) => ({
      step: step + 1,
      stepId: `step-${step}`,
      name: `Step ${step + 1}`,
      status: "passed",
      httpStatus: 200,
      durationMs: 12,
      tests: Array.from({ length: tests }, (_, test) => ({
        id: `t${test}`,
        name: `HTTP durumu ${test}`,
        passed: (index + step + test) % 7 !== 0,
        message: "m".repeat(200),
      })),
      warningCount: 0,
    })),
  };
}

const secrets = Array.from({ length: 20 }, (_, i) => `secret-value-${i}-${"x".repeat(i)}`);

// Records bringing the JSON text to just under the inspection limit, with secrets in their notes.
function jsonBody(): string {
  const records = listRecords(250, 0).map((record, i) => ({
    ...record,
    note: `${secrets[i % secrets.length]} ${"n".repeat(880)}`,
  }));
  const text = JSON.stringify(records);
  if (text.length > inspectionBodyLimit) throw new Error(`body of ${text.length} characters`);
  return text;
}

function textBody(): string {
  const line = (i: number) => `line ${i} token=${secrets[i % 20]} ${"t".repeat(60)}\n`;
  let text = "";
  for (let i = 0; text.length < inspectionBodyLimit; i += 1) text += line(i);
  return text.slice(0, inspectionBodyLimit);
}

const step = (body: string): StepResult => ({
  stepId: "s1",
  status: "passed",
  tests: [],
  warnings: [],
  values: secrets,
  response: {
    status: 200,
    statusText: "OK",
    elapsedMs: 40,
    size: body.length,
    url: "https://api.test/items?api_key=k",
    headers: [["Content-Type", "application/json"]],
    body,
    truncated: false,
  },
});

describe("run results", () => {
  // The stored reports arrive as one JSON text from the native side: a flow of 20 steps with 5
  // tests each, and a large one of 100 steps with 10 tests each (about 330 KB a report).
  for (const [label, steps, tests] of [
    ["20 steps of 5 tests", 20, 5],
    ["100 steps of 10 tests", 100, 10],
  ] as const) {
    const reports = Array.from({ length: 50 }, (_, i) => storedReport(50 - i, steps, tests));
    const stored = JSON.stringify(reports);
    const list = async () => JSON.parse(stored) as FlowReport[];
    const size = `${(stored.length / 1e6).toFixed(1)} M characters`;
    it(
      `listing and checking 50 stored reports of ${label}`,
      measure(`list and check 50 reports of ${label} (${size})`, 300, () =>
        listStoredReports("flow-1", list),
      ),
    );
  }

  const json = step(jsonBody());
  it(
    "masking a JSON body at the inspection limit with 20 secrets",
    measure("mask a 256 K JSON body, 20 secrets", 50, () => {
      if (InspectionRedaction(json, false).response.includes(secrets[3])) throw new Error("leak");
    }),
  );

  const text = step(textBody());
  it(
    "masking a text body at the inspection limit with 20 secrets",
    measure("mask a 256 K text body, 20 secrets", 50, () => {
      if (InspectionRedaction(text, false).response.includes(secrets[3])) throw new Error("leak");
    }),
  );
});
