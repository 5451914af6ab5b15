// The flow both run benchmarks use: 100 steps over 10 saved requests, each prepared from
// variables, answered with a list response of about 291 kB, tested four ways and bound.
import type { ResponseOutput } from "../src/core/commands";
import type { Assertion, Flow, FlowStep } from "../src/core/flowRecords";
import type { Collection, Workspace } from "../src/core/workspace";
import { listRecords } from "./listRecords";

export const stepCount = 100;

// A list response of about 291,000 characters, so every kept copy is cut.
const body = JSON.stringify({ token: "t-123", items: listRecords(1_000, 160), total: 1_000 });
export const answer: ResponseOutput = {
  status: 200,
  statusText: "OK",
  elapsedMs: 12,
  headers: [["Content-Type", "application/json"]],
  body,
  truncated: false,
  binary: false,
};
export const answerKb = `${(body.length / 1000).toFixed(0)} kB`;

export function benchWorkspace(): Workspace {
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

export function benchFlow(): Flow {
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
