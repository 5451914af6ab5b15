// A workspace of one collection with two environments, a login request that binds a token and a
// profile request that uses it, and executor dependencies that record what they are given.
import { vi } from "vitest";
import type { RequestContext, ResponseOutput } from "../../../src/core/commands";
import type { Workspace } from "../../../src/core/workspace";
import type { ExecutorDependencies } from "../../../src/flows/run/stepExecution";
import { prepareSend, type RequestInput } from "../../../src/request/assembly";
import type { BindingReport } from "../../../src/request/bindings";
import { collection, savedRequest } from "../../support/workspaceRecords";
import { response } from "./fixtures";

const row = (key: string, value: string, extra = {}) => ({
  id: `row-${key}`,
  key,
  value,
  enabled: true,
  ...extra,
});

export function shopWorkspace(): Workspace {
  const login = {
    ...savedRequest("r1", "Login", "POST"),
    url: "{{host}}/login",
    responseBindings: [{ id: "b1", pointer: "/token", variable: "token", enabled: true }],
  };
  const profile = { ...savedRequest("r2", "Profile"), url: "{{host}}/me?t={{token}}" };
  return {
    version: 1,
    activeId: "r1",
    collections: [
      collection("c1", "Shop", {
        requests: [login, profile],
        variables: [row("host", "https://base.test"), row("token", "none")],
        environments: [
          { id: "e1", name: "One", variables: [row("host", "https://one.test")] },
          { id: "e2", name: "Two", variables: [row("host", "https://two.test")] },
        ],
        activeEnvironmentId: "e1",
      }),
    ],
  };
}

export interface SentRequest {
  id: string;
  input: RequestInput;
  context: RequestContext;
}

// `answer` gives each send's response (a token-bearing body by default); sends settle at once
// unless `hold` keeps them for the test to settle.
export function recordingDependencies(
  options: {
    secrets?: Record<string, string>;
    answer?: (sent: SentRequest) => ResponseOutput;
    bindReport?: BindingReport;
    hold?: boolean;
  } = {},
) {
  const sent: SentRequest[] = [];
  const settles: Array<{ resolve(output: ResponseOutput): void; reject(error: unknown): void }> =
    [];
  const cancels: string[] = [];
  const secretsRead: string[] = [];
  const answer = options.answer ?? (() => response(200, JSON.stringify({ token: "abc" })));
  const dependencies: ExecutorDependencies = {
    prepare: prepareSend,
    readSecret: async (reference) => {
      secretsRead.push(reference);
      const value = options.secrets?.[reference];
      if (value === undefined) throw new Error(`no item ${reference}`);
      return value;
    },
    send: (id, input, context) => {
      const request = { id, input, context };
      sent.push(request);
      if (!options.hold) return Promise.resolve(answer(request));
      return new Promise((resolve, reject) => settles.push({ resolve, reject }));
    },
    cancel: vi.fn(async (id: string) => {
      cancels.push(id);
      return null;
    }),
    bind: vi.fn(async () => options.bindReport ?? { updates: [], warnings: [] }),
  };
  return { dependencies, sent, settles, cancels, secretsRead };
}
