import { beforeAll, describe, expect, it, vi } from "vitest";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import { createRunGate, type RunGateConditions } from "../../../src/flows/run/runGate";
import { flow, step } from "./fixtures";
import { recordingDependencies, shopWorkspace } from "./executionFixtures";

beforeAll(() => setInterfaceLanguage("tr"));

function gate(busy: Partial<Record<"sending" | "closing" | "updating", boolean>> = {}) {
  let workspace = shopWorkspace();
  const recorded = recordingDependencies();
  const conditions: RunGateConditions = {
    isEditorSending: () => busy.sending === true,
    isClosing: () => busy.closing === true,
    isApplyingUpdate: () => busy.updating === true,
    readWorkspace: () => workspace,
  };
  const runGate = createRunGate(conditions, recorded.dependencies);
  return { runGate, recorded, setWorkspace: (next: typeof workspace) => (workspace = next) };
}

const refusal = "Önce devam eden işlemi tamamlayın.";

describe("run gate", () => {
  it.each([
    ["a request of the editor is being sent", { sending: true }],
    ["the window is closing", { closing: true }],
    ["an update is being applied", { updating: true }],
  ])("refuses a run while %s", (_, busy) => {
    const { runGate } = gate(busy);
    expect(() => runGate.createExecution(flow([step("s1")]))).toThrow(refusal);
  });

  it("allows one run at a time and forgets the stop function when the run ends", () => {
    const { runGate } = gate();
    const stop = vi.fn();
    runGate.createExecution(flow([step("s1")]));
    runGate.reportActivity(true, stop);
    expect(runGate.isRunActive()).toBe(true);
    expect(() => runGate.createExecution(flow([step("s1")]))).toThrow(refusal);
    runGate.stopFunction()?.();
    expect(stop).toHaveBeenCalledTimes(1);
    runGate.reportActivity(false, stop);
    expect(runGate.isRunActive()).toBe(false);
    expect(runGate.stopFunction()).toBeUndefined();
    expect(() => runGate.createExecution(flow([step("s1")]))).not.toThrow();
  });

  it("sets a run up over the workspace of the moment and passes the run check's message on", async () => {
    const { runGate, recorded, setWorkspace } = gate();
    const moved = shopWorkspace();
    moved.collections[0].requests[0].url = "https://moved.test/login";
    setWorkspace(moved);
    const execute = runGate.createExecution(flow([step("s1")]));
    await execute(step("s1"), [], new AbortController().signal, () => {});
    expect(recorded.sent[0].input.url).toBe("https://moved.test/login");
    expect(() => runGate.createExecution(flow([step("s1", { requestId: "gone" })]))).toThrow(
      "Akıştaki bir istek kaldırılmış; adımı yeniden bağlayın.",
    );
  });
});
