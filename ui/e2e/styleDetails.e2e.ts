// The sheets' sizes, breakpoints and colours that a reader sees but the layout sweep does not
// measure, in Chromium with a fake desktop shell: each row reaches a screen at a window size and
// reads what is painted there.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { installScreenHelpers, type ScreenWindow } from "./screens/pageHelpers";
import { sendReplies } from "./screens/replies";
import { frameReady, runFlow, screens, type Screen } from "./screens/screens";
import { screenWorkspace, type Theme } from "./screens/workspace";
import { behave, open, useInterfaceSession } from "./session";

useInterfaceSession();

const screen = (name: string): Screen => screens.find((candidate) => candidate.name === name)!;

// The computed value of a property of the first element matching the selector (or of its
// pseudo-element).
const styleOf = (page: Page, selector: string, property: string, pseudo?: string) =>
  page.evaluate(
    ([chosen, name, part]) => {
      const element = document.querySelector(chosen);
      return element ? getComputedStyle(element, part ?? null).getPropertyValue(name) : "absent";
    },
    [selector, property, pseudo] as const,
  );

const box = (page: Page, selector: string) =>
  page.evaluate((chosen) => {
    const found = document.querySelector(chosen)?.getBoundingClientRect();
    return found && { left: found.left, top: found.top, bottom: found.bottom, width: found.width };
  }, selector);

async function windowIn(theme: Theme): Promise<Page> {
  const workspace = screenWorkspace(theme, "en", "https://api.test", "https://down.test/");
  const { page } = await open({
    desktop: true,
    shell: {
      load_workspace: { replyText: JSON.stringify(workspace) },
      list_flow_reports: { reply: [] },
      send_request: { reply: sendReplies.orders },
    },
  });
  await page.evaluate(installScreenHelpers);
  await page.evaluate(frameReady);
  return page;
}

async function visit(page: Page, name: string, size: { width: number; height: number }) {
  await page.setViewportSize(size);
  await page.evaluate(screen(name).enter, screen(name).arg ?? "");
}

async function leave(page: Page, name: string) {
  const { leave: step, arg } = screen(name);
  if (step) await page.evaluate(step, arg ?? "");
}

describe("the sheets' details", () => {
  let page: Page;
  beforeAll(async () => {
    page = await windowIn("dark");
  });
  afterAll(() => page?.close());

  it.each([
    [
      "the variables dialog is 650 px wide",
      "dialog · variables",
      1440,
      900,
      async () => expect((await box(page, ".modal.variables-modal"))?.width).toBe(650),
    ],
    [
      "the collection dialog is 650 px wide",
      "dialog · collection settings",
      1920,
      1080,
      async () => expect((await box(page, ".modal.variables-modal"))?.width).toBe(650),
    ],
    [
      "below 800 px the dynamic values dialog stacks its list above its form",
      "dialog · dynamic values",
      780,
      700,
      async () => {
        const list = await box(page, ".dynamic-list");
        const form = await box(page, ".dynamic-form");
        expect(list!.left).toBe(form!.left);
        expect(list!.bottom).toBeLessThanOrEqual(form!.top);
      },
    ],
    [
      "from 800 px the dynamic values list stands beside the form",
      "dialog · dynamic values",
      1024,
      700,
      async () =>
        expect((await box(page, ".dynamic-list"))!.left).toBeLessThan(
          (await box(page, ".dynamic-form"))!.left,
        ),
    ],
    [
      "below 760 px of height the editor's title tightens",
      "requests · params panel",
      1440,
      700,
      async () => expect(await styleOf(page, ".request-name", "font-size")).toBe("14px"),
    ],
    [
      "from 760 px of height the editor's title has its size",
      "requests · params panel",
      1440,
      900,
      async () => expect(await styleOf(page, ".request-name", "font-size")).toBe("15px"),
    ],
    [
      "below 760 px of height the empty response view and its shortcut hint tighten",
      "requests · params panel",
      1440,
      700,
      async () => {
        expect(await styleOf(page, ".response-empty", "padding-top")).toBe("12px");
        expect(await styleOf(page, ".response-empty-keys", "margin-top")).toBe("4px");
      },
    ],
    [
      "the About card's wordmark is 38 px high",
      "settings · about",
      1440,
      900,
      async () =>
        expect(await styleOf(page, ".about-card .tolvane-wordmark", "height")).toBe("38px"),
    ],
    [
      "below 1,050 px Settings puts the version line under one row of sections",
      "settings · about",
      1024,
      700,
      async () => {
        const tops = await page.evaluate(() =>
          [...document.querySelectorAll(".settings-nav > button")].map(
            (b) => b.getBoundingClientRect().top,
          ),
        );
        expect(new Set(tops).size).toBe(1);
        expect((await box(page, ".settings-nav-footer"))!.top).toBeGreaterThan(tops[0]);
      },
    ],
    [
      "the automatic update switch is a track with a knob",
      "settings · updates",
      1440,
      900,
      async () => {
        expect(await styleOf(page, ".settings-switch", "width", "::before")).toBe("34px");
        expect(await styleOf(page, ".settings-switch", "border-radius", "::after")).toBe("50%");
      },
    ],
  ])("%s", async (_, name, width, height, check) => {
    await visit(page, name, { width, height });
    try {
      await check();
    } finally {
      await leave(page, name);
    }
  });

  it("stops the update switch's slide when reduced motion is asked for", async () => {
    await visit(page, "settings · updates", { width: 1440, height: 900 });
    const slide = () => styleOf(page, ".settings-switch", "transition-duration", "::after");
    expect(await slide()).toBe("0.15s");
    await page.emulateMedia({ reducedMotion: "reduce" });
    expect(await slide()).toBe("0s");
    await page.emulateMedia({ reducedMotion: null });
    await leave(page, "settings · updates");
  });

  it.each([
    [1440, "240px"],
    [1100, "180px"],
  ])("at %i px the flow list is %s wide, beside the board", async (width, column) => {
    await page.setViewportSize({ width, height: 900 });
    await page.evaluate(() => (window as unknown as ScreenWindow).__screens.showPage("flows"));
    expect(await styleOf(page, ".flows-page", "grid-template-columns")).toMatch(
      new RegExp(`^${column} `),
    );
    expect((await box(page, ".flow-board"))!.width).toBeGreaterThanOrEqual(300);
  });

  it("below 850 px the flow list stands above the board", async () => {
    await page.setViewportSize({ width: 840, height: 900 });
    await page.evaluate(() => (window as unknown as ScreenWindow).__screens.showPage("flows"));
    expect((await box(page, ".flow-list"))!.bottom).toBeLessThanOrEqual(
      (await box(page, ".flow-board"))!.top,
    );
    expect((await box(page, ".flow-board"))!.width).toBeGreaterThanOrEqual(300);
  });
});

describe("the flow step colours", () => {
  // The first step passes, the second fails (its body test), the third has a breakpoint set.
  it.each([
    ["dark", "rgb(128, 203, 176)", "rgb(233, 156, 170)", "rgb(240, 133, 153)", "rgb(224, 185, 94)"],
    ["light", "rgb(38, 116, 88)", "rgb(179, 60, 85)", "rgb(179, 60, 85)", "rgb(168, 116, 14)"],
  ])(
    "in the %s look: passed, failed, breakpoint and paused",
    async (theme, passed, failed, breakpoint, paused) => {
      const page = await windowIn(theme as Theme);
      await page.setViewportSize({ width: 1440, height: 900 });
      await page.evaluate(runFlow);
      await page.evaluate(() => (window as unknown as ScreenWindow).__screens.showPage("flows"));
      const node = (n: number) => `.flow-node:nth-child(${n})`;
      expect(await styleOf(page, node(1), "border-left-color")).toBe(passed);
      expect(await styleOf(page, node(2), "border-left-color")).toBe(failed);
      await page.locator(`${node(3)} .flow-breakpoint`).click();
      await expect
        .poll(() => styleOf(page, `${node(3)} .flow-breakpoint`, "color"))
        .toBe(breakpoint);
      await behave(page, "send_request", { reply: sendReplies.orders });
      await page.locator(".flow-toolbar .flow-run-button", { hasText: "Debug" }).click();
      await page.locator(".flow-node.paused-here").waitFor();
      expect(await styleOf(page, ".flow-node.paused-here", "outline-style")).toBe("dashed");
      expect(await styleOf(page, ".flow-node.paused-here", "outline-color")).toBe(paused);
      await page.close();
    },
  );
});
