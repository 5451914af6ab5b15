import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import type { Flow } from "../../../src/core/flowRecords";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import { buildFlowReport } from "../../../src/flows/reportBuilder";
import { runTally } from "../../../src/flows/results/runSummary";
import { FlowRunner } from "../../../src/flows/run/flowRunner";
import { isRunActive, type RunState } from "../../../src/flows/runState";
import { inspectionBodyLimit } from "../../../src/flows/run/inspection";
import {
  flow,
  input,
  type ExecutorCall,
  outcome,
  response,
  scriptedExecutor,
  startRunner,
  statusIs,
  step,
} from "./fixtures";

const settle = () => vi.advanceTimersByTimeAsync(0);
const passing = () => outcome();

beforeAll(() => setInterfaceLanguage("tr"));
beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("FlowRunner set-up and controls", () => {
  it("refuses a flow that fails the stored-data check, before anything runs", () => {
    const { execute, calls } = scriptedExecutor();
    const bad = flow([step("a", { delayMs: 300_001 })]);
    expect(() => new FlowRunner(bad, { execute, onChange: () => {} })).toThrow(
      "Akış adımı geçersiz.",
    );
    expect(calls).toHaveLength(0);
  });

  it("starts idle with a pending result per step and ignores controls outside their phase", async () => {
    const { execute, calls } = scriptedExecutor(passing);
    const { runner, states, last } = startRunner(flow([step("a"), step("b")]), execute);
    runner.resume();
    runner.pause();
    runner.cancel();
    expect(states).toHaveLength(0);
    runner.start();
    runner.start();
    runner.resume();
    await settle();
    expect(last().phase).toBe("completed");
    const reported = states.length;
    runner.start();
    runner.resume();
    runner.pause();
    runner.cancel();
    expect(states).toHaveLength(reported);
    expect(calls.map((call) => call.stepId)).toEqual(["a", "b"]);
  });

  it("keeps its own copy of the flow and reports copies of its state", async () => {
    const subject = flow([step("a"), step("b")]);
    const { execute, calls } = scriptedExecutor(passing);
    const { runner, states, last } = startRunner(subject, execute);
    subject.steps[1].enabled = false;
    runner.start();
    states[0].results[0].tests.push({ id: "x", name: "x", passed: false, message: "" });
    states[0].results[0].status = "failed";
    await settle();
    expect(calls.map((call) => call.stepId)).toEqual(["a", "b"]);
    expect(last().phase).toBe("completed");
    expect(last().results[0].tests.map((test) => test.id)).toEqual(["status-2xx"]);
  });
});

describe("FlowRunner pausing, single steps and breakpoints", () => {
  it("sends nothing until resumed when started paused; a single step pauses before the next enabled step", async () => {
    const steps = [step("a"), step("b", { enabled: false }), step("c"), step("d")];
    const { execute, calls } = scriptedExecutor(passing);
    const { runner, last, statuses } = startRunner(flow(steps), execute);
    runner.start(true);
    await settle();
    expect(last()).toMatchObject({ phase: "paused", reason: "Başlamadan önce duraklatıldı." });
    expect(last().startedAt).toBeDefined();
    expect(calls).toHaveLength(0);

    runner.resume(true);
    await settle();
    expect(calls.map((call) => call.stepId)).toEqual(["a"]);
    expect(last()).toMatchObject({ phase: "paused", index: 2, reason: "Duraklatıldı." });
    expect(statuses()).toEqual(["passed", "skipped", "pending", "pending"]);

    runner.resume(true);
    await settle();
    expect(calls.map((call) => call.stepId)).toEqual(["a", "c"]);
    expect(last()).toMatchObject({ phase: "paused", index: 3 });

    runner.resume();
    await settle();
    expect(last()).toMatchObject({ phase: "completed", index: 4 });
    expect(last().reason).toBeUndefined();
  });

  it("ends the run instead of pausing when a single step leaves no enabled step", async () => {
    const steps = [step("a"), step("b", { enabled: false })];
    const { execute } = scriptedExecutor(passing);
    const { runner, last, statuses } = startRunner(flow(steps), execute);
    runner.start(true);
    runner.resume(true);
    await settle();
    expect(last().phase).toBe("completed");
    expect(statuses()).toEqual(["passed", "skipped"]);
  });

  it("pauses at a breakpoint before the step's delay, then waits the delay once and sends", async () => {
    const steps = [step("a", { breakpoint: true, delayMs: 2_000 }), step("b")];
    const { execute, calls } = scriptedExecutor(passing);
    const { runner, last } = startRunner(flow(steps), execute);
    runner.start();
    await settle();
    expect(last()).toMatchObject({
      phase: "paused",
      index: 0,
      reason: "Breakpoint: istek henüz gönderilmedi.",
    });
    expect(vi.getTimerCount()).toBe(0);
    runner.resume();
    await vi.advanceTimersByTimeAsync(1_999);
    expect(calls).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(calls.map((call) => call.stepId)).toEqual(["a", "b"]);
    expect(last().phase).toBe("completed");
  });

  it("pauses at a breakpoint reached in the middle of a run and skips it once on resume", async () => {
    const steps = [step("a"), step("b", { breakpoint: true }), step("c", { breakpoint: true })];
    const { execute, calls } = scriptedExecutor(passing);
    const { runner, last } = startRunner(flow(steps), execute);
    runner.start();
    await settle();
    expect(last()).toMatchObject({ phase: "paused", index: 1 });
    expect(last().results[1].status).toBe("pending");
    runner.resume();
    await settle();
    expect(last()).toMatchObject({ phase: "paused", index: 2 });
    runner.resume();
    await settle();
    expect(calls.map((call) => call.stepId)).toEqual(["a", "b", "c"]);
    expect(last().phase).toBe("completed");
  });

  it.each([1, 1_000, 300_000])(
    "pausing during a delay of %i ms lets the delay finish, pauses before the send and never waits it again",
    async (delayMs) => {
      const steps = [step("a"), step("b", { delayMs })];
      const { execute, calls } = scriptedExecutor(passing);
      const { runner, last } = startRunner(flow(steps), execute);
      runner.start();
      await settle();
      expect(calls).toHaveLength(1);
      runner.pause();
      await vi.advanceTimersByTimeAsync(delayMs - 1);
      expect(last().phase).toBe("running");
      await vi.advanceTimersByTimeAsync(1);
      expect(last()).toMatchObject({ phase: "paused", index: 1, reason: "Duraklatıldı." });
      expect(calls).toHaveLength(1);
      runner.resume();
      await settle();
      expect(calls.map((call) => call.stepId)).toEqual(["a", "b"]);
      expect(last().phase).toBe("completed");
    },
  );

  it("waits each step's delay before the step's own start time", async () => {
    const { execute } = scriptedExecutor(passing);
    let clock = 0;
    const { runner, last } = startRunner(flow([step("a", { delayMs: 300_000 })]), execute, {
      now: () => clock,
    });
    runner.start();
    clock = 300_000;
    await vi.advanceTimersByTimeAsync(300_000);
    expect(last().startedAt).toBe(0);
    expect(last().results[0].startedAt).toBe(300_000);
  });

  it("lets the step under way finish when paused, skips disabled steps, and pauses before the next enabled one", async () => {
    const steps = [step("a"), step("b", { enabled: false }), step("c")];
    const { execute, calls } = scriptedExecutor();
    const { runner, last, statuses } = startRunner(flow(steps), execute);
    runner.start();
    await settle();
    runner.pause();
    expect(last().phase).toBe("running");
    calls[0].resolve(outcome());
    await settle();
    expect(last()).toMatchObject({ phase: "paused", index: 2 });
    expect(statuses()).toEqual(["passed", "skipped", "pending"]);
  });

  it("completes instead of pausing when paused during the last step", async () => {
    const { execute, calls } = scriptedExecutor();
    const { runner, last } = startRunner(flow([step("a")]), execute);
    runner.start();
    await settle();
    runner.pause();
    calls[0].resolve(outcome());
    await settle();
    expect(last()).toMatchObject({ phase: "completed", index: 1 });
    expect(last().finishedAt).toBeDefined();
  });

  it("goes on when a listener resumes the run from the very change that paused it", async () => {
    const steps = [step("a", { breakpoint: true }), step("b", { breakpoint: true })];
    const { execute, calls } = scriptedExecutor(passing);
    let runner: FlowRunner | undefined = undefined;
    const phases: string[] = [];
    runner = new FlowRunner(flow(steps), {
      execute,
      onChange: (state) => {
        phases.push(state.phase);
        if (state.phase === "paused") runner?.resume();
      },
    });
    runner.start();
    await settle();
    expect(calls.map((call) => call.stepId)).toEqual(["a", "b"]);
    expect(phases.at(-1)).toBe("completed");
  });
});

describe("FlowRunner single steps from every kind of pause", () => {
  // Each case brings the run to a pause at step "b" with "a" done or skipped.
  const cases: Array<[string, Parameters<typeof step>[1], (runner: FlowRunner) => Promise<void>]> =
    [
      [
        "a breakpoint",
        { breakpoint: true },
        async (runner) => {
          runner.start();
          await settle();
        },
      ],
      [
        "a requested pause",
        {},
        async (runner) => {
          runner.start();
          runner.pause();
          await settle();
        },
      ],
      [
        "a pause during the step's delay",
        { delayMs: 5_000 },
        async (runner) => {
          runner.start();
          await settle();
          runner.pause();
          await vi.advanceTimersByTimeAsync(5_000);
        },
      ],
    ];

  it.each(cases)("a single step after %s sends that step alone", async (_, extra, pauseAtB) => {
    const steps = [step("a"), step("b", extra), step("c", { enabled: false }), step("d")];
    const { execute, calls } = scriptedExecutor(passing);
    const { runner, last, statuses } = startRunner(flow(steps), execute);
    await pauseAtB(runner);
    expect(last()).toMatchObject({ phase: "paused", index: 1 });
    runner.resume(true);
    await settle();
    expect(calls.map((call) => call.stepId)).toEqual(["a", "b"]);
    expect(last()).toMatchObject({ phase: "paused", index: 3, reason: "Duraklatıldı." });
    expect(statuses()).toEqual(["passed", "passed", "skipped", "pending"]);
    runner.pause();
    runner.resume(true);
    await settle();
    expect(last().phase).toBe("completed");
  });
});

describe("FlowRunner outcomes and the failure policy", () => {
  it("completes a run whose enabled steps pass even with a disabled step", async () => {
    const steps = [step("a"), step("b", { enabled: false }), step("c")];
    const { execute } = scriptedExecutor(passing);
    const { runner, last, statuses } = startRunner(flow(steps), execute);
    runner.start();
    await settle();
    expect(last().phase).toBe("completed");
    expect(statuses()).toEqual(["passed", "skipped", "passed"]);
  });

  it("runs the remaining steps under 'continue' and ends failed without a reason", async () => {
    const steps = [step("a"), step("b"), step("c")];
    const { execute } = scriptedExecutor((id) =>
      outcome({ response: response(id === "a" ? 500 : 200) }),
    );
    const { runner, last, statuses } = startRunner(
      flow(steps, { failurePolicy: "continue" }),
      execute,
    );
    runner.start();
    await settle();
    expect(statuses()).toEqual(["failed", "passed", "passed"]);
    expect(last().phase).toBe("failed");
    expect(last().reason).toBeUndefined();
    expect(last().finishedAt).toBeDefined();
  });

  it("stops at a failing step under 'stop', leaving later steps pending", async () => {
    const steps = [step("a"), step("b"), step("c")];
    const { execute, calls } = scriptedExecutor((id) =>
      outcome({ response: response(id === "b" ? 404 : 200) }),
    );
    const { runner, last, statuses } = startRunner(flow(steps), execute);
    runner.start();
    await settle();
    expect(calls).toHaveLength(2);
    expect(statuses()).toEqual(["passed", "failed", "pending"]);
    expect(last()).toMatchObject({
      phase: "failed",
      index: 2,
      reason: "Başarısız adımda durduruldu.",
    });
  });

  it.each([
    ["a binding warning alone", outcome({ warnings: ["token: missing"] }), undefined],
    ["a failed test", outcome({ response: response(302) }), undefined],
    ["a failure with a message", new Error("Bağlantı reddedildi."), "Bağlantı reddedildi."],
    ["a failure without a message", new Error(""), "İstek çalıştırılamadı."],
  ])("fails the step on %s", async (_, answer, error) => {
    const { execute } = scriptedExecutor(() => answer);
    const { runner, last } = startRunner(flow([step("a")]), execute);
    runner.start();
    await settle();
    expect(last().results[0].status).toBe("failed");
    expect(last().results[0].error).toBe(error);
    expect(last().results[0].finishedAt).toBeGreaterThanOrEqual(last().results[0].startedAt!);
    expect(last().phase).toBe("failed");
  });

  it.each([
    ["its message", new Error("Zamanlayıcı bozuk."), "Zamanlayıcı bozuk."],
    ["the flow error text when it has none", new Error(""), "Akış hatası."],
  ])("fails the run with %s when the delay's wait fails", async (_, failure, reason) => {
    const { execute, calls } = scriptedExecutor(passing);
    const { runner, last } = startRunner(flow([step("a", { delayMs: 10 })]), execute, {
      wait: () => Promise.reject(failure),
    });
    runner.start();
    await settle();
    expect(calls).toHaveLength(0);
    expect(last()).toMatchObject({ phase: "failed", reason });
    expect(last().finishedAt).toBeDefined();
  });

  it("never fails or reports a finished run twice when its listener throws", async () => {
    const { execute } = scriptedExecutor(passing);
    const phases: string[] = [];
    const runner = new FlowRunner(flow([step("a"), step("b")]), {
      execute,
      onChange: (state) => {
        phases.push(state.phase);
        throw new Error("listener");
      },
    });
    runner.start();
    await settle();
    expect(phases.filter((phase) => phase !== "running")).toEqual(["completed"]);
  });
});

describe("FlowRunner results and run variables", () => {
  it("shows the outgoing request while it is under way, then keeps cut copies and tests the full response", async () => {
    const long = "x".repeat(inspectionBodyLimit) + "TAIL";
    const bodyTest = {
      ...statusIs("2xx"),
      id: "tail",
      target: "body" as const,
      operator: "contains" as const,
      expected: "TAIL",
    };
    const { execute, calls } = scriptedExecutor();
    const { runner, last } = startRunner(flow([step("a", { assertions: [bodyTest] })]), execute);
    runner.start();
    await settle();
    calls[0].onInput(input("sent", ["s3cret"]));
    expect(last().results[0]).toMatchObject({ status: "running", values: ["s3cret"] });
    expect(last().results[0].input?.body).toBe("sent");
    calls[0].resolve(
      outcome({
        input: input(long, ["s3cret"]),
        response: { ...response(200, long), bodyBase64: "eHg=" },
        updates: [
          { variable: "token", value: "t0k", secret: true },
          { variable: "plain", value: "p", secret: false },
        ],
      }),
    );
    await settle();
    const result = last().results[0];
    expect(result.tests.map((test) => test.passed)).toEqual([true]);
    expect(result.values).toEqual(["s3cret", "t0k"]);
    expect(result.input).toMatchObject({ bodyTruncated: true });
    expect(result.input?.body).toHaveLength(inspectionBodyLimit);
    expect(result.response).toMatchObject({ truncated: true });
    expect(result.response).not.toHaveProperty("bodyBase64");
  });

  it("hands later steps the bound values, a newer value of a key replacing the older one", async () => {
    const updates: Record<string, { variable: string; value: string; secret: boolean }[]> = {
      a: [
        { variable: "token", value: "one", secret: true },
        { variable: "user", value: "ada", secret: false },
      ],
      b: [{ variable: "token", value: "two", secret: false }],
    };
    const { execute, calls } = scriptedExecutor((id) => outcome({ updates: updates[id] ?? [] }));
    const { runner } = startRunner(flow([step("a"), step("b"), step("c")]), execute);
    runner.start();
    await settle();
    expect(calls[0].variables).toEqual([]);
    expect(
      calls[2].variables.map(({ key, value, transientSecret, enabled }) => [
        key,
        value,
        transientSecret,
        enabled,
      ]),
    ).toEqual([
      ["user", "ada", false, true],
      ["token", "two", false, true],
    ]);
  });

  it("evaluates expectations with the executor's variables, else the run variables", async () => {
    const named = { ...statusIs("{{code}}"), id: "named" };
    const answers: Record<string, ReturnType<typeof outcome>> = {
      a: outcome({ updates: [{ variable: "code", value: "200", secret: false }] }),
      b: outcome({ variables: [{ key: "code", value: "404", enabled: true }] }),
      c: outcome(),
    };
    const steps = [
      step("a", { assertions: [] }),
      step("b", { assertions: [named] }),
      step("c", { assertions: [named] }),
    ];
    const { execute } = scriptedExecutor((id) => answers[id]);
    const { runner, statuses } = startRunner(flow(steps, { failurePolicy: "continue" }), execute);
    runner.start();
    await settle();
    expect(statuses()).toEqual(["passed", "failed", "passed"]);
  });
});

describe("FlowRunner cancellation", () => {
  it.each([
    [
      "paused before starting",
      { start: true, steps: [step("a"), step("b")] },
      0,
      "Başlamadan önce duraklatıldı.",
    ],
    [
      "paused at a breakpoint",
      { start: false, steps: [step("a"), step("b", { breakpoint: true }), step("c")] },
      1,
      "Breakpoint: istek henüz gönderilmedi.",
    ],
  ])(
    "cancelled while %s marks that step cancelled, keeps the reason and leaves later steps pending",
    async (_, { start, steps }, index, reason) => {
      const { execute } = scriptedExecutor(passing);
      const { runner, last, statuses } = startRunner(flow(steps), execute);
      runner.start(start);
      await settle();
      runner.cancel();
      expect(last()).toMatchObject({ phase: "cancelled", index, reason });
      expect(last().finishedAt).toBeDefined();
      expect(statuses()[index]).toBe("cancelled");
      expect(
        statuses()
          .slice(index + 1)
          .every((status) => status === "pending"),
      ).toBe(true);
    },
  );

  it("cancelled during a delay ends the wait at once and sends nothing", async () => {
    const { execute, calls } = scriptedExecutor(passing);
    const { runner, states, last } = startRunner(flow([step("a", { delayMs: 300_000 })]), execute);
    runner.start();
    await settle();
    runner.cancel();
    const reported = states.length;
    expect(vi.getTimerCount()).toBe(0);
    await vi.advanceTimersByTimeAsync(300_000);
    expect(calls).toHaveLength(0);
    expect(states).toHaveLength(reported);
    expect(last().results[0].status).toBe("cancelled");
  });

  it.each([
    [
      "answers",
      (call: { resolve: (r: ReturnType<typeof outcome>) => void }) =>
        call.resolve(outcome({ updates: [{ variable: "v", value: "1", secret: false }] })),
    ],
    [
      "fails",
      (call: { reject: (e: unknown) => void }) => call.reject(new Error("Akış iptal edildi.")),
    ],
  ])(
    "cancelled while a step is under way: the step is cancelled and nothing is reported when it later %s",
    async (_, finish) => {
      const { execute, calls } = scriptedExecutor();
      const { runner, states, last, statuses } = startRunner(flow([step("a"), step("b")]), execute);
      runner.start();
      await settle();
      runner.cancel();
      expect(calls[0].signal.aborted).toBe(true);
      expect(last().phase).toBe("cancelled");
      expect(statuses()).toEqual(["cancelled", "pending"]);
      const reported = states.length;
      calls[0].onInput(input("late"));
      finish(calls[0] as never);
      await settle();
      expect(states).toHaveLength(reported);
      expect(calls).toHaveLength(1);
    },
  );

  it("a cancel from the listener as the step starts stops the run before its result is recorded", async () => {
    const { execute, calls } = scriptedExecutor(passing);
    let runner: FlowRunner | undefined = undefined;
    const phases: string[] = [];
    runner = new FlowRunner(flow([step("a"), step("b")]), {
      execute,
      onChange: (state) => {
        phases.push(state.phase);
        if (state.results[0].status === "running") runner?.cancel();
      },
    });
    runner.start();
    await settle();
    expect(calls[0].signal.aborted).toBe(true);
    expect(phases.at(-1)).toBe("cancelled");
    expect(phases.filter((phase) => phase === "cancelled")).toHaveLength(1);
  });
});

describe("FlowRunner run duration", () => {
  // Each way a run ends, started at once; `end` finishes the run from its one call.
  const endings: [
    string,
    Partial<Flow>,
    number,
    (runner: FlowRunner, call: ExecutorCall) => void,
  ][] = [
    ["completes", {}, 0, (_, call) => call.resolve(outcome())],
    [
      "ends failed under 'continue'",
      { failurePolicy: "continue" },
      0,
      (_, call) => call.resolve(outcome({ response: response(500) })),
    ],
    [
      "stops at a failing step",
      {},
      0,
      (_, call) => call.resolve(outcome({ response: response(500) })),
    ],
    ["is cancelled", {}, 0, (runner) => runner.cancel()],
    ["fails in its delay", {}, 10, () => {}],
  ];

  it.each(endings)(
    "measures a run that %s by the monotonic clock, though the wall clock went back",
    async (_, extra, delayMs, end) => {
      let wall = 1_000_000;
      let mark = 10.5;
      const { execute, calls } = scriptedExecutor();
      const subject = flow([step("a", { delayMs })], extra);
      const { runner, last } = startRunner(subject, execute, {
        now: () => wall,
        mark: () => mark,
        wait: () => {
          wall = 400_000;
          mark = 260.75;
          return Promise.reject(new Error("Zamanlayıcı bozuk."));
        },
      });
      runner.start();
      await settle();
      wall = 400_000;
      mark = 260.75;
      if (calls[0]) end(runner, calls[0]);
      await settle();
      expect(isRunActive(last().phase)).toBe(false);
      const report = JSON.parse(buildFlowReport(subject, last(), "run-1"));
      expect(report.durationMs).toBe(250);
      expect(runTally(last()).durationMs).toBe(250);
    },
  );

  it("reads the platform's monotonic clock when given none", async () => {
    let mark = 1_000;
    vi.spyOn(performance, "now").mockImplementation(() => mark);
    const { execute, calls } = scriptedExecutor();
    const states: RunState[] = [];
    const runner = new FlowRunner(flow([step("a")]), {
      execute,
      onChange: (state) => states.push(state),
    });
    runner.start();
    await settle();
    mark = 1_480;
    calls[0].resolve(outcome());
    await settle();
    expect(states.at(-1)).toMatchObject({
      phase: "completed",
      startedMark: 1_000,
      finishedMark: 1_480,
    });
    expect(runTally(states.at(-1)!).durationMs).toBe(480);
  });
});
