import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { Assertion } from "../../../src/core/flowRecords";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import type { RunVariable } from "../../../src/flows/runState";
import { cancelRepeatMs, createExecution } from "../../../src/flows/run/stepExecution";
import { response, flow, statusIs, step } from "./fixtures";
import { recordingDependencies, shopWorkspace } from "./executionFixtures";

beforeAll(() => setInterfaceLanguage("tr"));
afterEach(() => vi.useRealTimers());

const login = step("s1", { name: "Custom name" });
const profile = step("s2", { requestId: "r2" });
const runVariable = (key: string, value: string, transientSecret: boolean): RunVariable => ({
  id: `run-${key}`,
  key,
  value,
  transientSecret,
  enabled: true,
});
const expecting = (expected: string): Assertion => ({ ...statusIs("2xx"), id: expected, expected });

function run(
  subject = flow([login]),
  options: Parameters<typeof recordingDependencies>[0] = {},
  workspace = shopWorkspace(),
) {
  const recorded = recordingDependencies(options);
  const execute = createExecution(subject, workspace, recorded.dependencies);
  const abort = new AbortController();
  const inputs: unknown[] = [];
  const once = (current = subject.steps[0], variables: RunVariable[] = []) =>
    execute(current, variables, abort.signal, (input) => inputs.push(input));
  return { ...recorded, execute, abort, inputs, once, workspace };
}

describe("createExecution set-up", () => {
  it("throws the run check's message before anything is sent", () => {
    const { dependencies, sent } = recordingDependencies();
    const missing = flow([step("s1", { requestId: "gone" })]);
    expect(() => createExecution(missing, shopWorkspace(), dependencies)).toThrow(
      "Akıştaki bir istek kaldırılmış; adımı yeniden bağlayın.",
    );
    expect(sent).toHaveLength(0);
  });

  it.each([
    ["no entry keeps the active environment", {}, "https://one.test/login", "e1"],
    ["an entry chooses that environment", { c1: "e2" }, "https://two.test/login", "e2"],
    ["an empty entry runs with no environment", { c1: "" }, "https://base.test/login", undefined],
  ])("%s", async (_, environments, url, environmentId) => {
    const { once, sent } = run(flow([login], { environments }));
    await once();
    expect(sent[0].input.url).toBe(url);
    expect(sent[0].context.environmentId).toBe(environmentId);
    expect(Object.hasOwn(sent[0].context, "environmentId")).toBe(environmentId !== undefined);
  });

  it("sends the requests as they were when the run was set up", async () => {
    const { once, sent, workspace } = run();
    workspace.collections[0].requests[0].url = "https://edited.test/";
    workspace.collections[0].environments![0].variables[0].value = "https://edited.test";
    workspace.collections[0].activeEnvironmentId = "e2";
    await once();
    await once();
    expect(sent.map((request) => request.input.url)).toEqual([
      "https://one.test/login",
      "https://one.test/login",
    ]);
  });
});

describe("createExecution sending", () => {
  it("names the history entry after the flow and the request, not the step", async () => {
    const { once, sent } = run();
    await once();
    expect(sent[0].context).toEqual({
      collectionId: "c1",
      requestId: "r1",
      name: "Checkout › Login",
      environmentId: "e1",
    });
  });

  it("lets run variables override the workspace and hides secret run values and secret binding fields", async () => {
    const { once, sent, inputs } = run(flow([profile]));
    const result = await once(profile, [
      runVariable("token", "t-secret", true),
      runVariable("host", "https://run.test", false),
      runVariable("blank", "", true),
    ]);
    expect(sent[0].input.url).toBe("https://run.test/me?t=t-secret");
    expect(sent[0].input.redactValues).toEqual(["t-secret"]);
    expect(inputs).toEqual([sent[0].input]);
    expect(result.input).toBe(sent[0].input);
    const withBindings = run();
    await withBindings.once();
    expect(withBindings.sent[0].input.redactPointers).toEqual(["/token"]);
  });

  it("fails with the message of a failed preparation or send", async () => {
    const unresolved = run(
      flow([profile]),
      {},
      {
        ...shopWorkspace(),
        collections: [
          { ...shopWorkspace().collections[0], variables: [], activeEnvironmentId: undefined },
        ],
      },
    );
    await expect(unresolved.once()).rejects.toThrow();
    expect(unresolved.sent).toHaveLength(0);
    const { dependencies } = recordingDependencies();
    dependencies.send = () => Promise.reject("Bağlantı kurulamadı");
    const execute = createExecution(flow([login]), shopWorkspace(), dependencies);
    await expect(execute(login, [], new AbortController().signal, () => {})).rejects.toBe(
      "Bağlantı kurulamadı",
    );
  });
});

describe("createExecution expectation secrets", () => {
  function secretWorkspace(rows: Array<{ key: string; value: string; secretRef?: string }>) {
    const workspace = shopWorkspace();
    workspace.collections[0].variables.push(
      ...rows.map((row) => ({ id: `v-${row.key}`, enabled: true, ...row })),
    );
    return workspace;
  }

  it("reads a stored secret an expectation names, through other variables, and hides it", async () => {
    const workspace = secretWorkspace([
      { key: "outer", value: "{{ inner }}" },
      { key: "inner", value: "", secretRef: "kc:inner" },
    ]);
    const subject = flow([step("s1", { assertions: [expecting("{{outer}}")] })]);
    const { once, sent, secretsRead } = run(subject, { secrets: { "kc:inner": "201" } }, workspace);
    const result = await once();
    expect(secretsRead).toEqual(["kc:inner"]);
    expect(sent[0].input.redactValues).toContain("201");
    const inner = result.variables?.find((row) => row.key === "inner");
    expect(inner).toMatchObject({ value: "201", transientSecret: true });
    expect(inner).not.toHaveProperty("secretRef");
  });

  it("leaves alone secrets only disabled expectations name, and names nobody has", async () => {
    const workspace = secretWorkspace([{ key: "code", value: "", secretRef: "kc:code" }]);
    const subject = flow([
      step("s1", {
        assertions: [{ ...expecting("{{code}}"), enabled: false }, expecting("{{nobody}}")],
      }),
    ]);
    const { once, secretsRead } = run(subject, {}, workspace);
    const result = await once();
    expect(secretsRead).toEqual([]);
    expect(result.variables?.some((row) => row.key === "code")).toBe(false);
  });

  it("fails when a stored secret is needed and nothing can read the store", async () => {
    const workspace = secretWorkspace([{ key: "code", value: "", secretRef: "kc:code" }]);
    const { dependencies, sent } = recordingDependencies();
    delete dependencies.readSecret;
    const subject = flow([step("s1", { assertions: [expecting("{{code}}")] })]);
    const execute = createExecution(subject, workspace, dependencies);
    await expect(
      execute(subject.steps[0], [], new AbortController().signal, () => {}),
    ).rejects.toThrow("Beklenti için güvenli değişken çözülemedi.");
    expect(sent).toHaveLength(0);
  });

  it("scans names that refer to each other, in a cycle or many times over, once each", async () => {
    // Each level names the next twice: without a record of visited names the scan doubles per level.
    const levels = Array.from({ length: 28 }, (_, level) => ({
      key: `v${level}`,
      value: `{{v${level + 1}}}-{{v${level + 1}}}`,
    }));
    const workspace = secretWorkspace([
      ...levels,
      { key: "v28", value: "{{v0}}", secretRef: "kc:last" },
    ]);
    const subject = flow([step("s1", { assertions: [expecting("{{v0}}")] })]);
    const { once, secretsRead } = run(subject, { secrets: { "kc:last": "{{v0}}" } }, workspace);
    await once();
    expect(secretsRead).toEqual(["kc:last"]);
  });
});

describe("createExecution response bindings", () => {
  const report = { updates: [{ variable: "token", value: "abc" }], warnings: ["w"] };

  it("only computes the values in the run scope and leaves the workspace to the run", async () => {
    const { once, dependencies } = run(flow([login], { variableScope: "run" }));
    const result = await once();
    expect(dependencies.bind).not.toHaveBeenCalled();
    expect(result.updates).toEqual([{ variable: "token", value: "abc", secret: true }]);
    expect(result.warnings).toEqual([]);
  });

  it.each([["persist" as const], [undefined]])(
    "writes through the binding service in the %s scope with the run's environment and signal",
    async (variableScope) => {
      const { once, dependencies, abort } = run(
        flow([login], { variableScope, environments: { c1: "e2" } }),
        {
          bindReport: report,
        },
      );
      const result = await once();
      expect(dependencies.bind).toHaveBeenCalledWith(
        expect.objectContaining({ status: 200 }),
        expect.any(Array),
        "c1",
        "e2",
        abort.signal,
      );
      expect(result.warnings).toEqual(["w"]);
      expect(result.updates).toEqual([{ variable: "token", value: "abc", secret: true }]);
    },
  );

  it.each([
    ["a binding with secret absent", undefined, false, true],
    ["a binding with secret false", false, false, false],
    ["a plain binding onto a stored secret row", false, true, true],
  ])("marks the update of %s", async (_, secret, storedRow, expected) => {
    const workspace = shopWorkspace();
    const collection = workspace.collections[0];
    collection.requests[0].responseBindings = [
      {
        id: "b1",
        pointer: "/token",
        variable: "token",
        enabled: true,
        ...(secret === undefined ? {} : { secret }),
      },
    ];
    if (storedRow) {
      collection.environments![0].variables.push({
        id: "t",
        key: "token",
        value: "",
        enabled: true,
        secretRef: "kc:t",
      });
    }
    const { once } = run(flow([login], { variableScope: "run" }), {}, workspace);
    const result = await once();
    expect(result.updates).toEqual([{ variable: "token", value: "abc", secret: expected }]);
  });
});

describe("createExecution cancellation", () => {
  it("does nothing once the run is cancelled", async () => {
    const { once, abort, sent, inputs } = run();
    abort.abort();
    await expect(once()).rejects.toThrow("Akış iptal edildi.");
    expect(sent).toHaveLength(0);
    expect(inputs).toHaveLength(0);
  });

  it("sends nothing when the run is cancelled as the request is shown", async () => {
    const recorded = recordingDependencies();
    const execute = createExecution(flow([login]), shopWorkspace(), recorded.dependencies);
    const abort = new AbortController();
    await expect(execute(login, [], abort.signal, () => abort.abort())).rejects.toThrow(
      "Akış iptal edildi.",
    );
    expect(recorded.sent).toHaveLength(0);
  });

  it("cancels the send by its id, again at every interval until the send settles, ignoring failed cancels", async () => {
    vi.useFakeTimers();
    const { once, abort, sent, settles, cancels, dependencies } = run(flow([login]), {
      hold: true,
    });
    dependencies.cancel = vi.fn(async (id: string) => {
      cancels.push(id);
      throw new Error("unknown request");
    });
    const pending = once();
    pending.catch(() => {});
    await vi.advanceTimersByTimeAsync(0);
    expect(cancels).toEqual([]);
    abort.abort();
    expect(cancels).toEqual([sent[0].id]);
    await vi.advanceTimersByTimeAsync(cancelRepeatMs * 3);
    expect(cancels).toHaveLength(4);
    expect(new Set(cancels)).toEqual(new Set([sent[0].id]));
    settles[0].resolve(response());
    await expect(pending).rejects.toThrow("Akış iptal edildi.");
    await vi.advanceTimersByTimeAsync(cancelRepeatMs * 5);
    expect(cancels).toHaveLength(4);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("cancels the send once when the run is cancelled while bindings are written", async () => {
    const recorded = recordingDependencies();
    const abort = new AbortController();
    recorded.dependencies.bind = vi.fn(async () => {
      abort.abort();
      return { updates: [], warnings: [] };
    });
    const execute = createExecution(flow([login]), shopWorkspace(), recorded.dependencies);
    await expect(execute(login, [], abort.signal, () => {})).rejects.toThrow("Akış iptal edildi.");
    expect(recorded.cancels).toEqual([recorded.sent[0].id]);
  });
});
