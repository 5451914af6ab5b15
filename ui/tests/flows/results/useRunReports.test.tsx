// @vitest-environment jsdom
import { act } from "react";
import { describe, expect, it, vi } from "vitest";
import type { FlowReport } from "../../../src/core/commands";
import type { ReportStore } from "../../../src/flows/results/reportSaving";
import { useRunReports, type RunReports } from "../../../src/flows/results/useRunReports";
import { mount, useComponentTests } from "../../support/dom";
import { flow, runState, storedReport } from "./fixtures";

useComponentTests();

interface Props {
  flowId: string;
  shown: boolean;
  store: ReportStore;
  onError(text: string): void;
}

let latest: RunReports;

function Probe(props: Props) {
  latest = useRunReports(props);
  return <span>{latest.reports.map((report) => report.id).join(",")}</span>;
}

function pendingLists() {
  const waiting: { flowId: string; resolve(reports: FlowReport[]): void }[] = [];
  const list = (flowId: string) =>
    new Promise<FlowReport[]>((resolve) => waiting.push({ flowId, resolve }));
  return { waiting, list };
}

const answer = async (resolve: (reports: FlowReport[]) => void, reports: FlowReport[]) => {
  await act(async () => resolve(reports));
};

const report = (id: string, flowId = "f1") => storedReport(id, [], { flowId });

describe("the stored reports of the selected flow", () => {
  it("lists when the page is shown and ignores an answer for a flow no longer selected", async () => {
    const { waiting, list } = pendingLists();
    const store = { save: vi.fn(), list };
    const onError = vi.fn();
    const mounted = mount(<Probe flowId="f1" shown={false} store={store} onError={onError} />);
    expect(waiting).toHaveLength(0);
    mounted.render(<Probe flowId="f1" shown store={store} onError={onError} />);
    const first = waiting.at(-1)!;
    mounted.render(<Probe flowId="f2" shown store={store} onError={onError} />);
    const second = waiting.at(-1)!;
    expect(second.flowId).toBe("f2");
    await answer(second.resolve, [report("b2", "f2")]);
    await answer(first.resolve, [report("a1")]);
    expect(mounted.container.textContent).toBe("b2");
  });

  it("shows a listing failure as the error text", async () => {
    const onError = vi.fn();
    const store = {
      save: vi.fn(),
      list: async () => [report("x"), { ...report("y"), status: "?" }],
    };
    mount(<Probe flowId="f1" shown store={store} onError={onError} />);
    await vi.waitFor(() => expect(onError).toHaveBeenCalledWith("Akış özet raporu geçersiz."));
  });

  it("saves once the run has ended and lists again", async () => {
    const saved: FlowReport[] = [];
    const store: ReportStore = {
      save: async (stored) => saved.push(stored),
      list: async () => [...saved],
    };
    const onError = vi.fn();
    const { container } = mount(<Probe flowId="f1" shown store={store} onError={onError} />);
    act(() => latest.onRunChange({ flow, state: runState({ phase: "running" }), runId: "r1" }));
    expect(saved).toHaveLength(0);
    await act(async () => latest.onRunChange({ flow, state: runState(), runId: "r1" }));
    await vi.waitFor(() => expect(container.textContent).toBe("r1"));
    expect(onError).not.toHaveBeenCalled();
  });

  it("shows a refused save and keeps the list", async () => {
    const store: ReportStore = {
      save: () => Promise.reject("Geçersiz akış özeti."),
      list: async () => [report("old")],
    };
    const onError = vi.fn();
    const { container } = mount(<Probe flowId="f1" shown store={store} onError={onError} />);
    await vi.waitFor(() => expect(container.textContent).toBe("old"));
    act(() => latest.onRunChange({ flow, state: runState({ phase: "failed" }), runId: "r2" }));
    await vi.waitFor(() =>
      expect(onError).toHaveBeenCalledWith("Akış özeti kaydedilemedi: Geçersiz akış özeti."),
    );
    expect(container.textContent).toBe("old");
  });
});
