// Figures of the tests of one flow step, in node: fifty json tests on a body just under the
// response JSON limit of 20,000,000 characters and near its 100,000 nodes, and the same tests on
// a large body that is not JSON (its parse fails once and every test reports that failure).
import { describe, it } from "vitest";
import type { ResponseOutput } from "../src/core/commands";
import type { Assertion, AssertionOperator } from "../src/core/flowRecords";
import { evaluateAssertions } from "../src/flows/assertions";
import { listRecords } from "./listRecords";
import { report } from "./report";

const bar = 1_500;
const runs = 7;

// List records with notes that bring the body to about `characters`.
function listBody(records: number, characters: number): string {
  const noteLength = Math.floor(characters / records) - 135;
  const items = listRecords(records, noteLength);
  return JSON.stringify({ items, total: records });
}

const response = (body: string): ResponseOutput => ({
  status: 200,
  statusText: "OK",
  elapsedMs: 40,
  headers: [["Content-Type", "application/json"]],
  body,
  truncated: false,
  binary: false,
});

const kinds: [AssertionOperator, string, string][] = [
  ["exists", "/items/{i}/id", ""],
  ["equals", "/items/{i}/price", "12.50"],
  ["notEquals", "/items/{i}/owner", '{"id": -1}'],
  ["contains", "/items/{i}/tags", '"b"'],
  ["contains", "/items/{i}/note", '"nnn"'],
  ["type", "/items/{i}/active", "boolean"],
  ["lessThan", "/items/{i}/id", "1e9"],
  ["greaterThan", "/total", "{{floor}}"],
];

function jsonTests(records: number): Assertion[] {
  return Array.from({ length: 50 }, (_, i) => {
    const [operator, path, expected] = kinds[i % kinds.length];
    const index = String(Math.floor((i * records) / 50));
    return {
      id: `t${i}`,
      name: "",
      enabled: true,
      target: "json",
      operator,
      path: path.replace("{i}", index),
      expected,
    };
  });
}

function measure(name: string, body: string, tests: Assertion[], passing: number): void {
  const variables = [{ key: "floor", value: "1", enabled: true }];
  const samples: number[] = [];
  for (let run = 0; run <= runs; run += 1) {
    const start = performance.now();
    const results = evaluateAssertions(response(body), tests, variables);
    const elapsed = performance.now() - start;
    const passed = results.filter((result) => result.passed).length;
    if (passed !== passing) throw new Error(`${passed} tests passed: ${results[0].message}`);
    if (run > 0) samples.push(elapsed); // the first run warms the engine up
  }
  report(`${name} (${(body.length / 1_000_000).toFixed(1)} M characters)`, samples, bar);
}

describe("tests of a flow step", () => {
  const records = 7_600;
  const body = listBody(records, 19_990_000);

  it("fifty json tests on a body at the response JSON limit", () => {
    measure("50 json tests, 7,600 records of 13 nodes", body, jsonTests(records), 50);
  });

  it("fifty json tests on a large body that is not JSON", () => {
    const broken = body.slice(0, 19_000_000);
    measure("50 json tests on a broken body", broken, jsonTests(records), 0);
  });
});
