// The runner driving real step executions: values bound by one step reach the next, secrets stay
// hidden, and a cancel reaches the request under way.
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { VariableScope } from "../../../src/core/flowRecords";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import type { Workspace } from "../../../src/core/workspace";
import { createExecution } from "../../../src/flows/run/stepExecution";
import { createApplyBindings } from "../../../src/request/bindings";
import { flow, response, startRunner, statusIs, step } from "./fixtures";
import { recordingDependencies, shopWorkspace } from "./executionFixtures";

beforeAll(() => setInterfaceLanguage("tr"));
afterEach(() => vi.useRealTimers());

const login = step("s1");
const profile = step("s2", { requestId: "r2" });

function liveRun(
  variableScope: VariableScope,
  options: Parameters<typeof recordingDependencies>[0] = {},
) {
  let live: Workspace = shopWorkspace();
  const stored = new Map<string, string>();
  const recorded = recordingDependencies(options);
  recorded.dependencies.bind = createApplyBindings({
    readWorkspace: () => live,
    changeWorkspace: (update) => (live = update(live)),
    setSecret: async (reference, value) => {
      stored.set(reference, value);
      return null;
    },
  });
  const subject = flow([login, profile], { variableScope });
  const execute = createExecution(subject, live, recorded.dependencies);
  return { ...recorded, ...startRunner(subject, execute), stored, live: () => live };
}

const tokenRow = (workspace: Workspace) =>
  workspace.collections[0].environments![0].variables.find((row) => row.key === "token");

describe("a flow run over real step executions", () => {
  it.each([["run" as const], ["persist" as const]])(
    "sends a later step the value an earlier step bound, hidden as a secret, in the %s scope",
    async (scope) => {
      const { runner, last, sent, live, stored } = liveRun(scope);
      runner.start();
      await vi.waitFor(() => expect(last().phase).toBe("completed"));
      expect(sent.map((request) => request.input.url)).toEqual([
        "https://one.test/login",
        "https://one.test/me?t=abc",
      ]);
      expect(sent[1].input.redactValues).toContain("abc");
      expect(last().results[0].values).toContain("abc");
      if (scope === "run") {
        expect(live()).toEqual(shopWorkspace());
        expect(stored.size).toBe(0);
      } else {
        expect(tokenRow(live())?.secretRef).toBeDefined();
        expect([...stored.values()]).toEqual(["abc"]);
      }
    },
  );

  it("reads a keychain-backed variable an expectation names before sending and hides it in history", async () => {
    const workspace = shopWorkspace();
    workspace.collections[0].variables.push({
      id: "c",
      key: "code",
      value: "",
      enabled: true,
      secretRef: "kc:code",
    });
    const subject = flow([step("s1", { assertions: [{ ...statusIs("{{code}}"), id: "code" }] })]);
    const recorded = recordingDependencies({ secrets: { "kc:code": "200" } });
    const { runner, last } = startRunner(
      subject,
      createExecution(subject, workspace, recorded.dependencies),
    );
    runner.start();
    await vi.waitFor(() => expect(last().phase).toBe("completed"));
    expect(recorded.secretsRead).toEqual(["kc:code"]);
    expect(recorded.sent[0].input.redactValues).toEqual(["200"]);
    expect(last().results[0].tests[0].passed).toBe(true);
  });

  it("cancels the request under way by the id it was sent with and reports nothing after", async () => {
    vi.useFakeTimers();
    const { runner, states, last, sent, settles, cancels } = liveRun("run", { hold: true });
    runner.start();
    await vi.advanceTimersByTimeAsync(0);
    expect(sent).toHaveLength(1);
    expect(last().results[0].input?.url).toBe("https://one.test/login");
    runner.cancel();
    const reported = states.length;
    await vi.advanceTimersByTimeAsync(120);
    settles[0].resolve(response(200, JSON.stringify({ token: "abc" })));
    await vi.advanceTimersByTimeAsync(200);
    expect(new Set(cancels)).toEqual(new Set([sent[0].id]));
    expect(cancels.length).toBeGreaterThan(1);
    expect(states).toHaveLength(reported);
    expect(last()).toMatchObject({ phase: "cancelled" });
    expect(last().results.map((result) => result.status)).toEqual(["cancelled", "pending"]);
    expect(sent).toHaveLength(1);
  });
});
