// Figures of the frame on a large workspace: start to interactive, the interface-thread cost of
// one autosave, and a keystroke in a text field of the frame to the next paint.
import type { Page } from "playwright-core";
import { describe, it } from "vitest";
import { largeWorkspace } from "./largeWorkspace";
import { report } from "./report";
import { open, shellTimings, useInterfaceSession } from "../e2e/session";

useInterfaceSession();

const workspaceText = JSON.stringify(largeWorkspace());

// Notes, in the page, when the frame first shows the loaded workspace and when the page is next
// idle after that (a task after the following frame).
function watchInteractive(): void {
  const w = window as unknown as { __interactive?: number };
  const observer = new MutationObserver(() => {
    if (!document.querySelector(".statusbar")) return;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => (w.__interactive = performance.now()), 0));
  });
  observer.observe(document, { childList: true, subtree: true });
}

// Long tasks (over 50 ms) of the page from now on.
function watchLongTasks(): void {
  const w = window as unknown as { __longTasks: number[] };
  w.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) w.__longTasks.push(entry.duration);
  }).observe({ type: "longtask", buffered: false });
}

// Time from a key press in `selector` to the next paint, measured in the page.
async function keystrokeToPaint(page: Page, selector: string, key: string): Promise<number> {
  await page.evaluate((target) => {
    const w = window as unknown as { __keyToPaint?: number };
    const field = document.querySelector(target)!;
    w.__keyToPaint = undefined;
    field.addEventListener(
      "keydown",
      (event) => {
        const pressed = event.timeStamp;
        requestAnimationFrame(() =>
          setTimeout(() => (w.__keyToPaint = performance.now() - pressed), 0),
        );
      },
      { once: true },
    );
  }, selector);
  await page.locator(selector).press(key);
  return page
    .waitForFunction(() => (window as unknown as { __keyToPaint?: number }).__keyToPaint)
    .then((handle) => handle.jsonValue() as Promise<number>);
}

async function openLarge(): Promise<Page> {
  const { page } = await open({
    desktop: true,
    shell: { load_workspace: { replyFrom: "__benchWorkspace" } },
    exposed: { __benchWorkspace: () => workspaceText },
    initScripts: [watchInteractive],
  });
  await page.waitForFunction(() => (window as unknown as { __interactive?: number }).__interactive);
  return page;
}

describe("frame on a large workspace", () => {
  it("measures", async () => {
    const starts: number[] = [];
    for (let run = 0; run < 5; run += 1) {
      const page = await openLarge();
      // The fake native side's own time to hand over the document is not the interface's.
      const load = (await shellTimings(page)).find((timing) => timing.name === "load_workspace")!;
      const interactive = await page.evaluate(
        () => (window as unknown as { __interactive: number }).__interactive,
      );
      starts.push(interactive - (load.delivered! - load.start));
      await page.close();
    }
    report("start to interactive", starts, 1500);

    const page = await openLarge();
    await page.evaluate(watchLongTasks);
    const saves: number[] = [];
    for (let run = 0; run < 5; run += 1) {
      await page.evaluate(
        () => ((window as unknown as { __longTasks: number[] }).__longTasks = []),
      );
      await page.locator(".sidebar-actions button").first().click();
      await page.waitForTimeout(1200);
      const tasks = await page.evaluate(
        () => (window as unknown as { __longTasks: number[] }).__longTasks,
      );
      saves.push(Math.max(0, ...tasks));
    }
    report("autosave, longest interface-thread task (0: none over 50 ms)", saves, 150);

    const keys: number[] = [];
    for (const key of "resource") keys.push(await keystrokeToPaint(page, ".search input", key));
    report("keystroke to paint, sidebar search", keys, 16);
    await page.close();
  });
});
