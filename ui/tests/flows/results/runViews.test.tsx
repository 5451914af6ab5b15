// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import { RunHistory } from "../../../src/flows/results/RunHistory";
import { RunSummary } from "../../../src/flows/results/RunSummary";
import { SummaryDownloadButton } from "../../../src/flows/results/SummaryDownloadButton";
import { fire, mount, pointer, useComponentTests } from "../../support/dom";
import { flow, runState, storedReport } from "./fixtures";

useComponentTests();

const click = (element: Element) => fire(element, pointer("click"));

describe("the run summary", () => {
  it("shows the tests and the duration of an ended run", () => {
    const { container } = mount(<RunSummary state={runState()} />);
    expect(container.textContent).toBe("2 test geçti0 test başarısız1000 ms");
  });

  it("says the log is kept for this session while running", () => {
    const { container } = mount(<RunSummary state={runState({ phase: "paused" })} />);
    expect(container.querySelector(".flow-run-closing")!.textContent).toBe(
      "Çalışma kaydı yalnızca bu oturumda tutulur.",
    );
  });
});

describe("the run history", () => {
  const pass = { id: "t1", name: "a", passed: true };
  const reports = [
    storedReport("new", [["s1", [{ ...pass, passed: false }]]]),
    storedReport("old", [["s1", [pass]]], { startedAt: "2026-01-02T03:04:05.000Z" }),
  ];

  it("is absent without stored reports", () => {
    const { container } = mount(<RunHistory reports={[]} closeKey="r1" />);
    expect(container.innerHTML).toBe("");
  });

  it("opens a report, closes it on a second choice and when a run starts", () => {
    const mounted = mount(<RunHistory reports={reports} closeKey="r1" />);
    const { container } = mounted;
    expect(container.querySelector("h3")!.textContent).toBe(
      "Çalıştırma geçmişi · 2 kayıt · Öncekine göre 1 yeni başarısız test",
    );
    const entries = [...container.querySelectorAll("li button")];
    expect(entries[0].textContent).toBe("Çalıştırma · Tamamlandı · 0 başarılı test");
    click(entries[1]);
    expect(container.querySelector(".code-viewer")!.textContent).toContain('"id": "old"');
    click(entries[1]);
    expect(container.querySelector(".code-viewer")).toBeNull();
    click(entries[0]);
    expect(container.querySelector(".code-viewer")).not.toBeNull();
    mounted.render(<RunHistory reports={reports} closeKey="r2" />);
    expect(container.querySelector(".code-viewer")).toBeNull();
  });
});

describe("the summary download", () => {
  it("saves the report of the run under its id", async () => {
    const save = vi.fn(async () => true);
    const { container } = mount(
      <SummaryDownloadButton
        flow={flow}
        state={runState()}
        runId="run-7"
        onError={vi.fn()}
        save={save}
      />,
    );
    const button = container.querySelector("button")!;
    expect(button.getAttribute("aria-label")).toBe("Özet raporu kaydet");
    click(button);
    expect(save).toHaveBeenCalledOnce();
    const [name, contents] = save.mock.calls[0] as unknown as [string, string];
    expect(name).toBe("tolvane-flow-report.json");
    expect(JSON.parse(contents)).toMatchObject({ id: "run-7", flowId: "f1", status: "completed" });
  });

  it("shows a failure as the error text", async () => {
    const onError = vi.fn();
    const save = () => Promise.reject("Dosya yazılamadı.");
    const { container } = mount(
      <SummaryDownloadButton
        flow={flow}
        state={runState()}
        runId="r"
        onError={onError}
        save={save}
      />,
    );
    click(container.querySelector("button")!);
    await vi.waitFor(() => expect(onError).toHaveBeenCalledWith("Dosya yazılamadı."));
  });

  it("is not offered while a run is active", () => {
    const { container } = mount(
      <SummaryDownloadButton
        flow={flow}
        state={runState({ phase: "running" })}
        runId="r"
        onError={vi.fn()}
      />,
    );
    expect(container.querySelector("button")).toBeNull();
  });
});
