// @vitest-environment jsdom
import { act, useState } from "react";
import { describe, expect, it, vi } from "vitest";
import type { RequestDragEvent } from "../../../src/collections/treeDrag";
import type { Flow } from "../../../src/core/flowRecords";
import { setInterfaceLanguage, type Language } from "../../../src/core/i18n";
import type { Workspace } from "../../../src/core/workspace";
import type { FlowsPageProps } from "../../../src/flows/page/pageProps";
import type { RunnerDependencies } from "../../../src/flows/page/runSession";
import type { StepExecutor } from "../../../src/flows/run/stepExecution";
import type { RunControls, RunState } from "../../../src/flows/runState";
import FlowsPage from "../../../src/pages/FlowsPage";
import { fire, mount, nextFrame, pointer, press, type, useComponentTests } from "../../support/dom";
import { flowWith, workspaceWith } from "./fixtures";

useComponentTests();

// The runner is a fake: the executor it is handed is never called.
const executor: StepExecutor = () => Promise.reject(new Error("not sent"));

interface Harness {
  workspace(): Workspace;
  container: HTMLElement;
  slot: { current: ((event: RequestDragEvent) => void) | null };
  runners: { controls: RunControls; report(state: Partial<RunState>): void }[];
  activity: ReturnType<typeof vi.fn>;
  rerender(change: Partial<FlowsPageProps>): void;
  unmount(): void;
}

function setup(initial: Workspace, extra: Partial<FlowsPageProps> = {}): Harness {
  let current = initial;
  const slot: Harness["slot"] = { current: null };
  const runners: Harness["runners"] = [];
  const activity = vi.fn();
  let setOuter: (props: Partial<FlowsPageProps>) => void = () => {};
  const createRunner = (flow: Flow, dependencies: RunnerDependencies<unknown>) => {
    const state: RunState = {
      phase: "idle",
      index: 0,
      results: flow.steps.map((step) => ({
        stepId: step.id,
        status: "pending",
        tests: [],
        warnings: [],
      })),
    };
    const report = (change: Partial<RunState>) =>
      act(() => dependencies.onChange(structuredClone(Object.assign(state, change))));
    const controls: RunControls = {
      start: vi.fn((paused?: boolean) =>
        dependencies.onChange({ ...state, phase: paused ? "paused" : "running" }),
      ),
      resume: vi.fn(),
      pause: vi.fn(),
      cancel: vi.fn(() => dependencies.onChange({ ...state, phase: "cancelled" })),
    };
    runners.push({ controls, report });
    return controls;
  };
  function Page() {
    const [workspace, setWorkspace] = useState(initial);
    const [outer, setOuterState] = useState<Partial<FlowsPageProps>>({});
    setOuter = setOuterState;
    current = workspace;
    return (
      <FlowsPage
        active
        desktop
        requestDrag={slot}
        workspace={workspace}
        onChange={(flows) => setWorkspace((w) => ({ ...w, flows }))}
        createExecution={() => executor}
        createRunner={createRunner}
        onActivity={activity}
        onOpenRequest={() => {}}
        {...extra}
        {...outer}
      />
    );
  }
  const { container, unmount } = mount(<Page />);
  return {
    workspace: () => current,
    container,
    slot,
    runners,
    activity,
    rerender: (change) => act(() => setOuter(change)),
    unmount,
  };
}

const byText = (root: ParentNode, selector: string, text: string) =>
  [...root.querySelectorAll<HTMLElement>(selector)].find((element) =>
    element.textContent?.includes(text),
  )!;
const click = (element: Element) => fire(element, pointer("click"));
const nodes = (root: ParentNode) => [...root.querySelectorAll<HTMLElement>(".flow-node")];

describe("the flow list and flow editing", () => {
  it("shows the welcome and the empty list, and adds a flow that becomes selected", () => {
    const page = setup(workspaceWith([]));
    expect(page.container.textContent).toContain("Bir isteğin ötesine geç.");
    expect(page.container.textContent).toContain("Henüz akış yok.");
    click(byText(page.container, "button", "Yeni akış"));
    expect(page.workspace().flows).toHaveLength(1);
    expect(page.container.querySelector<HTMLInputElement>('[aria-label="Akış adı"]')!.value).toBe(
      "Yeni akış",
    );
    expect(page.container.textContent).toContain("İlk adımını bağla.");
  });

  it("deletes after confirmation and restores with the undo line", () => {
    const flows = [flowWith(1), flowWith(2)];
    const page = setup(workspaceWith(flows));
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(true);
    click(page.container.querySelector('[aria-label="Akışı sil"]')!);
    expect(confirm).toHaveBeenCalledWith(
      "“Yeni akış” akışı silinsin mi? Kayıtlı istekler korunur.",
    );
    expect(page.workspace().flows!.map((flow) => flow.id)).toEqual([flows[1].id]);
    click(byText(page.container, "button", "Akışı geri al"));
    expect(page.workspace().flows!.map((flow) => flow.id)).toEqual([flows[0].id, flows[1].id]);
    expect(page.container.textContent).not.toContain("Akış silindi.");
  });

  it("offers the undo beside the welcome once the last flow is deleted", () => {
    const page = setup(workspaceWith([flowWith(1)]));
    vi.spyOn(window, "confirm").mockReturnValue(true);
    click(page.container.querySelector('[aria-label="Akışı sil"]')!);
    expect(page.container.textContent).toContain("Bir isteğin ötesine geç.");
    click(byText(page.container, "button", "Akışı geri al"));
    expect(page.workspace().flows).toHaveLength(1);
    expect(page.container.querySelector('[aria-label="Akış adı"]')).not.toBeNull();
  });

  it("keeps the flow when the deletion is not confirmed", () => {
    const page = setup(workspaceWith([flowWith(1)]));
    vi.spyOn(window, "confirm").mockReturnValue(false);
    click(page.container.querySelector('[aria-label="Akışı sil"]')!);
    expect(page.workspace().flows).toHaveLength(1);
    expect(page.container.textContent).not.toContain("Akış silindi.");
  });

  it("edits the selected step's delay, writing 0 for an empty entry", () => {
    const page = setup(workspaceWith([flowWith(1)]));
    const delay = page.container.querySelector<HTMLInputElement>('[aria-label="Adım gecikmesi"]')!;
    type(delay, "1500");
    expect(page.workspace().flows![0].steps[0].delayMs).toBe(1500);
    expect(nodes(page.container)[0].textContent).toContain("1 test · 1500 ms bekleme");
    type(delay, "");
    expect(page.workspace().flows![0].steps[0].delayMs).toBe(0);
  });

  it("keeps a delay typed past its limit as typed until the field is left, storing the limit", () => {
    const page = setup(workspaceWith([flowWith(1)]));
    const delay = page.container.querySelector<HTMLInputElement>('[aria-label="Adım gecikmesi"]')!;
    act(() => delay.focus());
    type(delay, "3000009");
    expect(page.workspace().flows![0].steps[0].delayMs).toBe(300_000);
    expect(delay.value).toBe("3000009");
    act(() => delay.blur());
    expect(delay.value).toBe("300000");
  });

  it.each<[Language, number, string, string, string]>([
    ["en", 1, "1 step · 1 test", "1 test · 1500 ms delay", "Test 1 enabled"],
    ["en", 2, "2 steps · 2 tests", "1 test · 1500 ms delay", "Test 1 enabled"],
    ["tr", 2, "2 adım · 2 test", "1 test · 1500 ms bekleme", "Test 1 etkin"],
  ])(
    "in %s, counts %i steps in the list, the node's tests and delay",
    (language, steps, counts, detail, check) => {
      setInterfaceLanguage(language);
      const flow = flowWith(steps);
      flow.steps[0].delayMs = 1500;
      const page = setup(workspaceWith([flow]));
      expect(page.container.querySelector(".flow-entry-counts")!.textContent).toBe(counts);
      expect(nodes(page.container)[0].textContent).toContain(detail);
      expect(page.container.querySelector(`[aria-label="${check}"]`)).not.toBeNull();
    },
  );

  it("resets operator and expectation when a test's target changes", () => {
    const page = setup(workspaceWith([flowWith(1)]));
    const target = page.container.querySelector<HTMLSelectElement>(
      '[aria-label="Test 1 kontrolü"]',
    )!;
    act(() => {
      target.value = "duration";
      target.dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(page.workspace().flows![0].steps[0].assertions[0]).toMatchObject({
      target: "duration",
      operator: "lessThan",
      expected: "1000",
    });
  });

  it("shows a step whose request was deleted as missing, its source entry disabled", () => {
    const page = setup(workspaceWith([flowWith(1, "c1", "gone")]));
    const node = nodes(page.container)[0];
    expect(node.textContent).toContain("Kaynak istek bulunamadı");
    fire(node, pointer("contextmenu", { clientX: 5, clientY: 5 }));
    const replay = byText(
      document.body,
      '[role="menuitem"]',
      "Kaynak isteği aç",
    ) as HTMLButtonElement;
    expect(replay.disabled).toBe(true);
  });
});

describe("the board", () => {
  it("moves a step with Alt+ArrowUp and Alt+ArrowDown on its grip", () => {
    const flow = flowWith(3);
    const [a, b, c] = flow.steps.map((step) => step.id);
    const page = setup(workspaceWith([flow]));
    press(page.container.querySelector('[aria-label="Adım 2 taşı"]')!, "ArrowUp", { altKey: true });
    expect(page.workspace().flows![0].steps.map((step) => step.id)).toEqual([b, a, c]);
    press(page.container.querySelector('[aria-label="Adım 1 taşı"]')!, "ArrowDown", {
      altKey: true,
    });
    expect(page.workspace().flows![0].steps.map((step) => step.id)).toEqual([a, b, c]);
    press(page.container.querySelector('[aria-label="Adım 1 taşı"]')!, "ArrowUp", { altKey: true });
    expect(page.workspace().flows![0].steps.map((step) => step.id)).toEqual([a, b, c]);
  });

  it("reorders a step by dragging its grip, and not while running", () => {
    const flow = flowWith(3);
    const [a, b, c] = flow.steps.map((step) => step.id);
    const page = setup(workspaceWith([flow]));
    // Nodes 40 px high from y = 0; the element under a point is the node there.
    const layOutNodes = () =>
      nodes(page.container).forEach((node, index) => {
        node.getBoundingClientRect = () => new DOMRect(0, index * 40, 400, 40);
      });
    document.elementFromPoint = (_x: number, y: number) =>
      nodes(page.container)[Math.floor(y / 40)] ?? null;
    const event = (kind: string, y: number) =>
      Object.assign(pointer(kind, { clientX: 10, clientY: y, button: 0 }), {
        pointerId: 1,
        isPrimary: true,
      });
    const drag = (from: number, to: number) => {
      layOutNodes();
      const grip = page.container.querySelector(`[aria-label="Adım ${from + 1} taşı"]`)!;
      fire(grip, event("pointerdown", from * 40 + 10));
      fire(grip, event("pointermove", from * 40 + 20));
      fire(grip, event("pointermove", to));
      fire(grip, event("pointerup", to));
    };
    drag(0, 110);
    expect(page.workspace().flows![0].steps.map((step) => step.id)).toEqual([b, c, a]);
    click(byText(page.container, "button", "Çalıştır"));
    drag(0, 110);
    expect(page.workspace().flows![0].steps.map((step) => step.id)).toEqual([b, c, a]);
  });

  // Nodes 40 px high from y 100 on, the board from 0 to 600.
  function layOut(container: HTMLElement) {
    const board = container.querySelector<HTMLElement>(".flow-board")!;
    board.getBoundingClientRect = () => ({ top: 0, bottom: 600, left: 0, right: 400 }) as DOMRect;
    nodes(container).forEach((node, index) => {
      const top = 100 + index * 50;
      node.getBoundingClientRect = () =>
        ({ top, bottom: top + 40, left: 0, right: 400 }) as DOMRect;
    });
  }

  it("drops a request above the middle of the second node between the first and the second", () => {
    const flow = flowWith(2);
    const page = setup(workspaceWith([flow]));
    layOut(page.container);
    act(() => page.slot.current!({ requestId: "r2", x: 10, y: 155, phase: "move" }));
    expect(nodes(page.container)[1].classList).toContain("drop-before");
    act(() => page.slot.current!({ requestId: "r2", x: 10, y: 155, phase: "drop" }));
    const steps = page.workspace().flows![0].steps;
    expect(steps.map((step) => step.requestId)).toEqual(["r1", "r2", "r1"]);
    expect(page.container.querySelector(".drop-before, .drop-after")).toBeNull();
    expect(nodes(page.container)[1].classList).toContain("selected");
  });

  it("appends a request dropped below the last node", () => {
    const page = setup(workspaceWith([flowWith(2)]));
    layOut(page.container);
    act(() => page.slot.current!({ requestId: "r2", x: 10, y: 500, phase: "drop" }));
    expect(page.workspace().flows![0].steps.map((step) => step.requestId)).toEqual([
      "r1",
      "r1",
      "r2",
    ]);
  });

  it("shows no indicator and adds nothing on a flow of 100 steps", () => {
    const page = setup(workspaceWith([flowWith(100)]));
    layOut(page.container);
    act(() => page.slot.current!({ requestId: "r2", x: 10, y: 155, phase: "move" }));
    expect(page.container.querySelector(".drop-before, .drop-after, .drop-end")).toBeNull();
    act(() => page.slot.current!({ requestId: "r2", x: 10, y: 155, phase: "drop" }));
    expect(page.workspace().flows![0].steps).toHaveLength(100);
  });

  it("scrolls the board while a dragged request is near its bottom edge, until the drag ends", async () => {
    const page = setup(workspaceWith([flowWith(2)]));
    layOut(page.container);
    const board = page.container.querySelector<HTMLElement>(".flow-board")!;
    act(() => page.slot.current!({ requestId: "r2", x: 10, y: 580, phase: "move" }));
    await nextFrame();
    await nextFrame();
    expect(board.scrollTop).toBe(16);
    act(() => page.slot.current!({ requestId: "r2", x: 10, y: 580, phase: "cancel" }));
    await nextFrame();
    expect(board.scrollTop).toBe(16);
    expect(page.container.querySelector(".drop-end")).toBeNull();
  });

  it("empties the slot when the page goes away", () => {
    const page = setup(workspaceWith([flowWith(1)]));
    expect(page.slot.current).not.toBeNull();
    page.unmount();
    expect(page.slot.current).toBeNull();
  });
});

describe("running", () => {
  it("starts one run for a double click and shows the pause and stop controls", () => {
    const page = setup(workspaceWith([flowWith(2)]));
    const run = byText(page.container, "button", "Çalıştır");
    // Both clicks reach the button before the page renders again.
    act(() => {
      run.click();
      run.click();
    });
    expect(page.runners).toHaveLength(1);
    expect(byText(page.container, "button", "Adımdan sonra duraklat")).toBeTruthy();
    expect(page.activity).toHaveBeenLastCalledWith(true, expect.any(Function));
    click(byText(page.container, "button", "Durdur"));
    expect(page.runners[0].controls.cancel).toHaveBeenCalled();
    expect(page.activity).toHaveBeenLastCalledWith(false, expect.any(Function));
  });

  it("shows a refused start as the error and reports no activity", () => {
    const page = setup(workspaceWith([flowWith(1)]), {
      createExecution: () => {
        throw new Error("Önce devam eden işlemi tamamlayın.");
      },
    });
    click(byText(page.container, "button", "Çalıştır"));
    expect(page.container.querySelector('[role="alert"]')!.textContent).toBe(
      "Önce devam eden işlemi tamamlayın.",
    );
    expect(page.activity.mock.calls.at(-1)![0]).toBe(false);
    expect(page.runners).toHaveLength(0);
  });

  it("disables editing while paused but still switches tabs from the step menu", () => {
    const page = setup(workspaceWith([flowWith(2), flowWith(1)]));
    click(byText(page.container, "button", "Hata ayıkla"));
    expect(byText(page.container, "button", "Devam")).toBeTruthy();
    expect(byText(page.container, "button", "Adımla")).toBeTruthy();
    const entries = [...page.container.querySelectorAll<HTMLButtonElement>(".flow-entry")];
    expect(entries.map((entry) => entry.disabled)).toEqual([false, true]);
    fire(nodes(page.container)[0], pointer("contextmenu", { clientX: 5, clientY: 5 }));
    click(byText(document.body, '[role="menuitem"]', "Adım ve testleri düzenle"));
    const editor = page.container.querySelector<HTMLFieldSetElement>(".flow-step-editor")!;
    expect(editor.disabled).toBe(true);
    expect(
      page.container.querySelector<HTMLFieldSetElement>(".flow-run-settings fieldset")!.disabled,
    ).toBe(true);
  });

  it("hides the run's results once the flow is edited, the badge back to ready", () => {
    const phaseLabel = (phase: string) =>
      ({ idle: "Hazır", completed: "Tamamlandı" })[phase] ?? phase;
    const results = { phaseLabel, statusLabel: (status: string) => status, ResultTab: () => null };
    const flow = flowWith(2);
    const page = setup(workspaceWith([flow]), { results });
    click(byText(page.container, "button", "Çalıştır"));
    page.runners[0].report({
      phase: "completed",
      index: 2,
      results: flow.steps.map((step) => ({
        stepId: step.id,
        status: "passed",
        tests: [],
        warnings: [],
      })),
    });
    expect(page.container.querySelector(".flow-phase")!.textContent).toBe("Tamamlandı · 2/2");
    expect(nodes(page.container)[0].classList).toContain("status-passed");
    type(page.container.querySelector<HTMLInputElement>('[aria-label="Akış adı"]')!, "Giriş");
    expect(page.container.querySelector(".flow-phase")!.textContent).toBe("Hazır");
    expect(nodes(page.container)[0].classList).not.toContain("status-passed");
  });

  it("keeps a run going while hidden and cancels it when the page goes away", () => {
    const page = setup(workspaceWith([flowWith(1)]));
    click(byText(page.container, "button", "Çalıştır"));
    page.rerender({ active: false });
    expect(page.runners[0].controls.cancel).not.toHaveBeenCalled();
    page.unmount();
    expect(page.runners[0].controls.cancel).toHaveBeenCalled();
    expect(page.activity.mock.calls.at(-1)![0]).toBe(false);
  });
});

describe("focus, follow and failures", () => {
  it("selects a focused flow on every new key, but not while a run is active", () => {
    const flows = [flowWith(1), flowWith(2)];
    flows[1].name = "İkinci";
    const page = setup(workspaceWith(flows), { focusId: flows[1].id, focusKey: 1 });
    const name = () =>
      page.container.querySelector<HTMLInputElement>('[aria-label="Akış adı"]')!.value;
    expect(name()).toBe("İkinci");
    click(byText(page.container, ".flow-entry", "Yeni akış"));
    page.rerender({ focusId: flows[1].id, focusKey: 2 });
    expect(name()).toBe("İkinci");
    page.rerender({ focusId: flows[0].id, focusKey: 3 });
    click(byText(page.container, "button", "Çalıştır"));
    page.rerender({ focusId: flows[1].id, focusKey: 4 });
    expect(name()).toBe("Yeni akış");
  });

  it("selects the step the run is at, and shows a node's result in the result tab", () => {
    const ResultTab = vi.fn(() => <p className="result-tab">sonuç</p>);
    const results = { phaseLabel: String, statusLabel: String, ResultTab };
    const flow = flowWith(3);
    const page = setup(workspaceWith([flow]), { results });
    click(byText(page.container, "button", "Çalıştır"));
    page.runners[0].report({ phase: "running", index: 2 });
    expect(nodes(page.container)[2].classList).toContain("selected");
    expect(page.container.querySelector(".result-tab")).not.toBeNull();
    page.runners[0].report({
      phase: "completed",
      index: 3,
      results: flow.steps.map((step) => ({
        stepId: step.id,
        status: "passed",
        tests: [],
        warnings: [],
      })),
    });
    click(byText(page.container, '[role="tab"]', "Adım ve testler"));
    click(nodes(page.container)[0]);
    expect(nodes(page.container)[0].classList).toContain("selected");
    expect(ResultTab).toHaveBeenLastCalledWith(
      expect.objectContaining({ step: flow.steps[0], running: false }),
      undefined,
    );
  });

  it("shows a failed report save and a failed export as the error", async () => {
    const onRunEnd = vi.fn(() => Promise.reject(new Error("Akış özeti kaydedilemedi: disk dolu")));
    const results = { phaseLabel: String, statusLabel: String, ResultTab: () => null, onRunEnd };
    const onExportForCli = vi.fn(() => Promise.reject("Dosya yazılamadı."));
    const page = setup(workspaceWith([flowWith(1)]), { results, onExportForCli });
    click(byText(page.container, "button", "Çalıştır"));
    await act(async () =>
      page.runners[0].report({ phase: "failed", reason: "Başarısız adımda durduruldu." }),
    );
    expect(onRunEnd).toHaveBeenCalledTimes(1);
    expect(onRunEnd.mock.calls[0]).toEqual([
      expect.objectContaining({ state: expect.objectContaining({ phase: "failed" }) }),
    ]);
    expect(page.container.querySelector('[role="alert"]')!.textContent).toBe(
      "Akış özeti kaydedilemedi: disk dolu",
    );
    await act(async () => {
      byText(page.container, "button", "CLI için dışa aktar").click();
    });
    expect(onExportForCli).toHaveBeenCalledWith(page.workspace().flows![0]);
    expect(page.container.querySelector('[role="alert"]')!.textContent).toBe("Dosya yazılamadı.");
  });

  it("shows the run's reason as information when there is no error", () => {
    const page = setup(workspaceWith([flowWith(1)]));
    click(byText(page.container, "button", "Hata ayıkla"));
    page.runners[0].report({ phase: "paused", reason: "Başlamadan önce duraklatıldı." });
    expect(page.container.querySelector('[role="status"]')!.textContent).toBe(
      "Başlamadan önce duraklatıldı.",
    );
  });

  it("offers editing but no run in the Browser preview", () => {
    const page = setup(workspaceWith([flowWith(1)]), { desktop: false });
    expect((byText(page.container, "button", "Çalıştır") as HTMLButtonElement).disabled).toBe(true);
    expect((byText(page.container, "button", "Hata ayıkla") as HTMLButtonElement).disabled).toBe(
      true,
    );
    expect(page.container.textContent).toContain("Akışları burada hazırlayabilirsin.");
  });

  it("writes the chosen environment of a collection a step uses", () => {
    const workspace = workspaceWith([flowWith(1)]);
    workspace.collections[0].environments = [{ id: "e1", name: "Test", variables: [] }];
    workspace.collections[0].activeEnvironmentId = "e1";
    const page = setup(workspace);
    const choice = page.container.querySelector<HTMLSelectElement>(
      '[aria-label="c1 akış ortamı"]',
    )!;
    expect(choice.value).toBe("e1");
    act(() => {
      choice.value = "";
      choice.dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(page.workspace().flows![0].environments).toEqual({ c1: "" });
  });

  it("duplicates a step from its menu, right after it, selected in the edit tab", () => {
    const flow = flowWith(2);
    const page = setup(workspaceWith([flow]));
    fire(nodes(page.container)[0], pointer("contextmenu", { clientX: 5, clientY: 5 }));
    click(byText(document.body, '[role="menuitem"]', "Adımı çoğalt"));
    const steps = page.workspace().flows![0].steps;
    expect(steps).toHaveLength(3);
    expect(steps[2].id).toBe(flow.steps[1].id);
    expect(nodes(page.container)[1].classList).toContain("selected");
    expect(page.container.querySelector(".flow-step-editor")).not.toBeNull();
  });

  it("renames from a flow's menu: selects it and focuses its name on the next frame", async () => {
    const flows = [flowWith(1), { ...flowWith(1), name: "İkinci" }];
    const page = setup(workspaceWith(flows));
    fire(
      byText(page.container, ".flow-entry", "İkinci"),
      pointer("contextmenu", { clientX: 5, clientY: 5 }),
    );
    click(byText(document.body, '[role="menuitem"]', "Yeniden adlandır"));
    await nextFrame();
    const name = page.container.querySelector<HTMLInputElement>('[aria-label="Akış adı"]')!;
    expect(name.value).toBe("İkinci");
    expect(document.activeElement).toBe(name);
  });
});
