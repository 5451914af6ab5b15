import { beforeEach, describe, expect, it, vi } from "vitest";
import { setInterfaceLanguage } from "../../../src/core/i18n";
import { flowMenuItems, stepMenuItems } from "../../../src/flows/page/pageMenus";
import { flowWith } from "./fixtures";

beforeEach(() => setInterfaceLanguage("tr"));

const disabled = (items: { label: string; disabled?: boolean }[]) =>
  items.filter((item) => item.disabled).map((item) => item.label);

describe("the flow menu", () => {
  const context = { running: false, selected: true, desktop: true, flowCount: 3 };
  it.each([
    ["nothing when idle", flowWith(1), context, []],
    [
      "running and debugging without steps",
      flowWith(0),
      context,
      ["Akışı çalıştır", "Hata ayıkla"],
    ],
    [
      "running in the Browser preview",
      flowWith(1),
      { ...context, desktop: false },
      ["Akışı çalıştır", "Hata ayıkla"],
    ],
    ["duplicating at 100 flows", flowWith(1), { ...context, flowCount: 100 }, ["Akışı çoğalt"]],
    [
      "all but open on the selected flow while running",
      flowWith(1),
      { ...context, running: true },
      [
        "Yeniden adlandır",
        "Akışı çalıştır",
        "Hata ayıkla",
        "Akışı çoğalt",
        "CLI için dışa aktar",
        "Akışı sil…",
      ],
    ],
    [
      "open as well on another flow while running",
      flowWith(1),
      { ...context, running: true, selected: false },
      [
        "Akışı aç",
        "Yeniden adlandır",
        "Akışı çalıştır",
        "Hata ayıkla",
        "Akışı çoğalt",
        "CLI için dışa aktar",
        "Akışı sil…",
      ],
    ],
  ])("disables %s", (_, flow, menuContext, labels) => {
    expect(disabled(flowMenuItems(flow, menuContext, vi.fn()))).toEqual(labels);
  });

  it("separates run, duplicate and delete", () => {
    const items = flowMenuItems(flowWith(1), context, vi.fn());
    expect(items.filter((item) => item.separator).map((item) => item.action)).toEqual([
      "run",
      "duplicate",
      "delete",
    ]);
  });
});

describe("the step menu", () => {
  const flow = flowWith(3);
  const context = { running: false, index: 1, stepCount: 3, canReplay: true };
  it("offers the toggles by the step's state", () => {
    const step = { ...flow.steps[0], enabled: false, breakpoint: true };
    const labels = stepMenuItems(step, context, vi.fn()).map((item) => item.label);
    expect(labels).toContain("Adımı etkinleştir");
    expect(labels).toContain("Breakpoint’i kaldır");
  });

  it.each([
    ["moving up the first step", { ...context, index: 0 }, ["Yukarı taşı"]],
    ["moving down the last step", { ...context, index: 2 }, ["Aşağı taşı"]],
    ["opening a missing request", { ...context, canReplay: false }, ["Kaynak isteği aç"]],
    ["duplicating at 100 steps", { ...context, stepCount: 100 }, ["Adımı çoğalt"]],
    [
      "every change while running, not edit and inspect",
      { ...context, running: true },
      [
        "Adımı devre dışı bırak",
        "Breakpoint ekle",
        "Adımı çoğalt",
        "Yukarı taşı",
        "Aşağı taşı",
        "Adımı kaldır",
      ],
    ],
  ])("disables %s", (_, menuContext, labels) => {
    expect(disabled(stepMenuItems(flow.steps[1], menuContext, vi.fn()))).toEqual(labels);
  });
});
