// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { StepResultTab } from "../../../src/flows/results/StepResultTab";
import { useInspectionReveal } from "../../../src/flows/results/useInspectionReveal";
import type { StepResult } from "../../../src/flows/runState";
import { fire, mount, pointer, useComponentTests } from "../../support/dom";
import { stepResult } from "./fixtures";

useComponentTests();

const secretStep = (stepId: string): StepResult =>
  stepResult(stepId, {
    status: "failed",
    tests: [
      { id: "t1", name: "HTTP durumu", passed: true, message: "200" },
      { id: "t2", name: "Gövde", passed: false, message: "beklenmedi" },
    ],
    warnings: ["bağlama uyarısı hunter2"],
    error: "hata hunter2",
    values: ["hunter2"],
    input: {
      method: "GET",
      url: "https://api.test/?q=hunter2",
      headers: [["Authorization", "Bearer hunter2"]],
      body: null,
      timeout: 30,
      multipart: [],
      followRedirects: true,
      cookieMode: "session",
      redactValues: [],
    },
    response: { status: 200, elapsedMs: 12, headers: [], body: "ok hunter2", truncated: false },
  });

const results: Record<string, StepResult> = { s1: secretStep("s1"), s2: secretStep("s2") };

// The page's part: the reveal flag it holds and the tab of the selected step.
function Inspector({ stepId, shown, runId }: { stepId: string; shown: boolean; runId: string }) {
  const [reveal, setReveal] = useInspectionReveal(shown, stepId, runId);
  return (
    <StepResultTab
      result={results[stepId]}
      shown={shown}
      reveal={reveal}
      onRevealChange={setReveal}
    />
  );
}

const text = (container: HTMLElement) => container.textContent ?? "";

const toggle = (container: HTMLElement) =>
  [...container.querySelectorAll("button")].find((button) => button.hasAttribute("aria-pressed"))!;

describe("the result tab", () => {
  it("shows the status, errors, tests and masked texts", () => {
    const { container } = mount(<Inspector stepId="s1" shown runId="r1" />);
    const shown = text(container);
    expect(container.querySelector(".flow-result-status")!.textContent).toBe(
      "Başarısız · HTTP 200 · 12 ms",
    );
    expect([...container.querySelectorAll(".flow-result-error")].map((p) => p.textContent)).toEqual(
      ["hata ••••", "bağlama uyarısı ••••"],
    );
    expect(
      [...container.querySelectorAll(".flow-test-results li")].map((li) => li.className),
    ).toEqual(["passed", "failed"]);
    expect(shown).toContain("Giden istek");
    expect(shown).toContain("Gelen yanıt");
    expect(shown).toContain('"Authorization"');
    expect(shown).not.toContain("hunter2");
  });

  it("reveals on request and hides again when another step is selected", () => {
    const mounted = mount(<Inspector stepId="s1" shown runId="r1" />);
    fire(toggle(mounted.container), pointer("click"));
    expect(text(mounted.container)).toContain("hunter2");
    expect(toggle(mounted.container).textContent).toBe("Hassas değerleri gizle");
    mounted.render(<Inspector stepId="s2" shown runId="r1" />);
    expect(text(mounted.container)).not.toContain("hunter2");
    mounted.render(<Inspector stepId="s1" shown runId="r1" />);
    expect(text(mounted.container)).not.toContain("hunter2");
    expect(toggle(mounted.container).textContent).toBe("Hassas değerleri göster");
  });

  it.each([
    ["the page is hidden and shown again", { stepId: "s1", shown: false, runId: "r1" }],
    ["a new run starts", { stepId: "s1", shown: true, runId: "r2" }],
  ])("hides again when %s", (_, next) => {
    const mounted = mount(<Inspector stepId="s1" shown runId="r1" />);
    fire(toggle(mounted.container), pointer("click"));
    mounted.render(<Inspector {...next} />);
    mounted.render(<Inspector {...next} shown />);
    expect(text(mounted.container)).not.toContain("hunter2");
  });

  it("invites a run when the step has no result", () => {
    const { container } = mount(
      <StepResultTab result={undefined} shown reveal={false} onRevealChange={() => {}} />,
    );
    expect(text(container)).toMatch(/^Akışı çalıştırınca bu adımın giden isteği/);
  });
});
