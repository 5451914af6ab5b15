// The request tab strip inside the frame, in Chromium with a fake desktop shell: moving between
// tabs with the keyboard, Ctrl+W closing the active tab while the window stays, and the active
// tab kept in view of a strip too narrow for every tab.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { Workspace } from "../src/core/workspace";
import { tabWorkspace } from "../tests/support/tabWorkspace";
import { collection, savedRequest } from "../tests/support/workspaceRecords";
import { open, shellCalls, shellNames, useInterfaceSession } from "./session";

useInterfaceSession();

async function openWith(document: Workspace) {
  const opened = await open({ desktop: true, shell: { load_workspace: { reply: document } } });
  await opened.page.locator(".request-document-tabs").waitFor();
  return opened;
}

const tab = (page: Page, id: string) => page.locator(`#request-tab-${id}`);
const focusedTab = (page: Page) => page.evaluate(() => document.activeElement?.id ?? "");
const selectedTabs = (page: Page) =>
  page
    .locator('.request-document-tabs [role="tab"][aria-selected="true"]')
    .evaluateAll((tabs) => tabs.map((t) => t.id));
const openTabIds = (page: Page) =>
  page.locator('.request-document-tabs [role="tab"]').evaluateAll((tabs) => tabs.map((t) => t.id));

// The tab lists and active request of the last saved document.
async function lastSaved(page: Page) {
  const saves = (await shellCalls(page)).filter(([name]) => name === "save_workspace");
  const saved = (saves.at(-1)?.[1] as { workspace: Workspace } | undefined)?.workspace;
  return saved && { tabs: saved.tabs, pinnedTabs: saved.pinnedTabs, activeId: saved.activeId };
}

// Notes, after the frame's own listener, whether the default of the next W key-down was
// prevented (the Control key before it has a key-down of its own).
async function watchNextW(page: Page) {
  await page.evaluate(() => {
    const w = window as unknown as { __prevented?: boolean };
    w.__prevented = undefined;
    const note = (event: KeyboardEvent) => {
      if (event.key.toLowerCase() !== "w") return;
      w.__prevented = event.defaultPrevented;
      window.removeEventListener("keydown", note);
    };
    window.addEventListener("keydown", note);
  });
}
const wPrevented = (page: Page) =>
  page.evaluate(() => (window as unknown as { __prevented?: boolean }).__prevented);

describe("request tabs", () => {
  it("the arrows, Home and End move the selection and the focus, wrapping at both ends", async () => {
    const { page, problems } = await openWith(tabWorkspace(["a", "b", "c"], "a"));
    // Tabbing through the frame reaches the active tab, the strip's one stop among its tabs.
    for (let presses = 0; presses < 40 && (await focusedTab(page)) !== "request-tab-a";) {
      await page.keyboard.press("Tab");
      presses += 1;
      expect(await focusedTab(page)).not.toMatch(/^request-tab-[bc]$/);
    }
    expect(await focusedTab(page)).toBe("request-tab-a");

    const steps: [string, string][] = [
      ["ArrowRight", "b"],
      ["ArrowRight", "c"],
      ["ArrowRight", "a"],
      ["ArrowLeft", "c"],
      ["Home", "a"],
      ["End", "c"],
      ["ArrowLeft", "b"],
    ];
    for (const [key, expected] of steps) {
      await page.keyboard.press(key);
      await expect.poll(() => focusedTab(page)).toBe(`request-tab-${expected}`);
      expect(await selectedTabs(page)).toEqual([`request-tab-${expected}`]);
      await expect(tab(page, expected).getAttribute("tabindex")).resolves.toBe("0");
    }
    await expect.poll(async () => (await lastSaved(page))?.activeId).toBe("b");

    // Tab leaves the tab for its close button, the only other stop of the strip.
    await page.keyboard.press("Tab");
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute("aria-label")))
      .toBe("Close the Sipariş oluştur tab");
    await page.keyboard.press("Tab");
    expect(
      await page.evaluate(() => !!document.activeElement?.closest(".request-document-tabs")),
    ).toBe(false);
    await expect(problems.violations()).resolves.toEqual([]);
    expect(problems.pageErrors).toEqual([]);
    await page.close();
  });

  it("Ctrl+W closes the active tab, not the window, and the left neighbour becomes active", async () => {
    const { page, problems } = await openWith(tabWorkspace(["a", "b", "c"], "b", ["a"]));
    await tab(page, "b").click();
    await watchNextW(page);
    await page.keyboard.press("Control+w");
    expect(await wPrevented(page)).toBe(true);
    expect(page.isClosed()).toBe(false);
    await expect.poll(() => openTabIds(page)).toEqual(["request-tab-a", "request-tab-c"]);
    expect(await selectedTabs(page)).toEqual(["request-tab-a"]);
    await expect
      .poll(() => lastSaved(page))
      .toEqual({ tabs: ["a", "c"], pinnedTabs: ["a"], activeId: "a" });

    // The active tab is pinned now: Ctrl+W closes and unpins it too.
    await page.keyboard.press("Control+w");
    await expect.poll(() => openTabIds(page)).toEqual(["request-tab-c"]);
    await expect
      .poll(() => lastSaved(page))
      .toEqual({ tabs: ["c"], pinnedTabs: [], activeId: "c" });

    // The last tab: no request stays active and the strip goes.
    await page.keyboard.press("Control+w");
    await page.locator(".no-request").waitFor();
    expect(await page.locator(".request-document-tabs").count()).toBe(0);
    await expect.poll(async () => (await lastSaved(page))?.activeId).toBe("");

    expect(await shellNames(page)).not.toContain("quit_app");
    expect(problems.pageErrors).toEqual([]);
    await page.close();
  });

  it("the strip shows on the requests page only, where Ctrl+W is the frame's", async () => {
    const { page } = await openWith(tabWorkspace(["a", "b"], "a"));
    await page.locator(`.rail-button[title="History"]`).click();
    await expect.poll(() => page.locator(".request-document-tabs").count()).toBe(0);
    await watchNextW(page);
    await page.keyboard.press("Control+w");
    expect(await wPrevented(page)).toBe(false);
    await page.locator(`.rail-button[title="Collections"]`).click();
    await expect.poll(() => openTabIds(page)).toEqual(["request-tab-a", "request-tab-b"]);
    await page.close();
  });

  it("a tab's menu closes the others, keeping the pinned ones", async () => {
    const { page } = await openWith(tabWorkspace(["a", "b", "c"], "c", ["a"]));
    await tab(page, "b").click({ button: "right" });
    await page.locator('[role="menuitem"]', { hasText: "Close other tabs" }).click();
    await expect.poll(() => openTabIds(page)).toEqual(["request-tab-a", "request-tab-b"]);
    expect(await selectedTabs(page)).toEqual(["request-tab-b"]);
    await page.close();
  });

  // Sixteen open tabs in a window of the smallest size: far more than the strip shows at once.
  const crowded = (): Workspace => {
    const ids = Array.from({ length: 16 }, (_, index) => `r${index}`);
    const requests = ids.map((id) => savedRequest(id, `Orders report number ${id}`));
    return {
      version: 1,
      activeId: "r0",
      collections: [collection("one", "Reports", { requests })],
      tabs: ids,
    };
  };
  const activeTabInView = (page: Page) =>
    page.evaluate(() => {
      const strip = document.querySelector(".request-document-tabs")!;
      const tab = strip.querySelector(".request-document-tab.selected")!.getBoundingClientRect();
      const left = strip.getBoundingClientRect().left + strip.clientLeft;
      return tab.left >= left - 1 && tab.right <= left + strip.clientWidth + 1;
    });

  it.each([
    [
      "a request chosen in the sidebar",
      async (page: Page) => page.locator('.sidebar .request-item[data-request-id="r15"]').click(),
    ],
    [
      "the first request of an import",
      async (page: Page) => {
        await page.getByRole("button", { name: "Import", exact: true }).click();
        const dialog = page.getByRole("dialog", { name: "Import" });
        await dialog.getByLabel("Content to import").fill("curl https://api.example.com/users");
        await dialog.getByRole("button", { name: "Inspect content" }).click();
        await dialog.getByRole("button", { name: "1 request to import" }).click();
        await page.getByText("Imported 1 request").waitFor();
      },
    ],
  ])("scrolls the active tab into view when it becomes %s", async (_, choose) => {
    const { page } = await openWith(crowded());
    await page.setViewportSize({ width: 1024, height: 700 });
    await expect.poll(() => activeTabInView(page)).toBe(true);
    const before = await selectedTabs(page);
    await choose(page);
    await expect.poll(() => selectedTabs(page)).not.toEqual(before);
    await expect.poll(() => activeTabInView(page)).toBe(true);
    await page.close();
  });
});
