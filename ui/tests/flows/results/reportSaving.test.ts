import { beforeEach, describe, expect, it, vi } from "vitest";
import type { FlowReport } from "../../../src/core/commands";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import { saveRunReport, type ReportStore } from "../../../src/flows/results/reportSaving";
import { waitForReportSaves } from "../../../src/flows/reportSaves";
import { flow, runState, stepResult, storedReport } from "./fixtures";

beforeEach(() => setInterfaceLanguage("tr"));

const run = { flow, state: runState(), runId: "run-1" };

function deferred() {
  let settle!: { resolve(value: null): void; reject(reason: unknown): void };
  const promise = new Promise<null>((resolve, reject) => (settle = { resolve, reject }));
  return { promise, ...settle };
}

const settledYet = (promise: Promise<unknown>) => {
  let done = false;
  void promise.then(() => (done = true));
  return () => Promise.resolve().then(() => done);
};

describe("saving the report when a run ends", () => {
  it("saves the built report and lists the flow's reports again", async () => {
    const saved: FlowReport[] = [];
    const store: ReportStore = {
      save: async (report) => saved.push(report),
      list: async (flowId) => (flowId === "f1" ? [storedReport("run-1", [])] : []),
    };
    const listed = await saveRunReport(run, store);
    expect(saved).toHaveLength(1);
    expect(saved[0]).toMatchObject({
      id: "run-1",
      flowId: "f1",
      flow: "Checkout",
      durationMs: 1000,
    });
    expect(listed.map((report) => report.id)).toEqual(["run-1"]);
  });

  it("registers the save before returning, so closing waits for it", async () => {
    const save = deferred();
    const store: ReportStore = { save: () => save.promise, list: async () => [] };
    const outcome = saveRunReport(run, store);
    const closed = settledYet(waitForReportSaves());
    expect(await closed()).toBe(false);
    save.reject("Akış raporu kaydedilemedi.");
    await expect(outcome).rejects.toThrow("Akış özeti kaydedilemedi: Akış raporu kaydedilemedi.");
    await waitForReportSaves();
  });

  it("shows the store's refusal text", async () => {
    const store: ReportStore = {
      save: () => Promise.reject("Geçersiz akış özeti."),
      list: vi.fn(async () => []),
    };
    await expect(saveRunReport(run, store)).rejects.toThrow(
      "Akış özeti kaydedilemedi: Geçersiz akış özeti.",
    );
    expect(store.list).not.toHaveBeenCalled();
  });

  it("never sends a report the check refuses", async () => {
    // Seven steps of fifty tests with messages of 2,000 three-byte characters: over 2,000,000
    // bytes as compact JSON, though every field keeps its own limit.
    const message = "€".repeat(2_000);
    const tests = Array.from({ length: 50 }, (_, i) => ({
      id: `t${i}`,
      name: "n",
      passed: true,
      message,
    }));
    const steps = Array.from({ length: 7 }, (_, i) => ({ ...flow.steps[0], id: `s${i}` }));
    const results = steps.map((step) => stepResult(step.id, { tests }));
    const big = { flow: { ...flow, steps }, state: runState({ results }), runId: "run-2" };
    const store: ReportStore = { save: vi.fn(async () => null), list: async () => [] };
    await expect(saveRunReport(big, store)).rejects.toThrow(
      "Akış özeti kaydedilemedi: Akış özet raporu geçersiz.",
    );
    expect(store.save).not.toHaveBeenCalled();
  });

  it("reports a listing that fails its check after the save", async () => {
    const bad = storedReport("old", [], { startedAt: "not a date" });
    const store: ReportStore = { save: async () => null, list: async () => [bad] };
    await expect(saveRunReport(run, store)).rejects.toThrow(
      "Akış özeti kaydedilemedi: Akış özet raporu geçersiz.",
    );
  });
});
