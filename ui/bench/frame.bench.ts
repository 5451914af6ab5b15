// Figures of the frame on a large workspace: start to interactive, the interface-thread cost of
// one autosave, the palette's opening and filtering, and a keystroke in a text field of the frame
// to the next paint.
import type { Page } from "playwright-core";
import { describe, it } from "vitest";
import { keystrokeToPaint } from "./keystroke";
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

    const opens: number[] = [];
    for (let run = 0; run < 5; run += 1) {
      await page.evaluate(() => {
        const w = window as unknown as { __opened?: number };
        w.__opened = undefined;
        window.addEventListener(
          "keydown",
          (event) => {
            const pressed = event.timeStamp;
            const seen = () => {
              if (!document.querySelector(".command-palette")) return requestAnimationFrame(seen);
              requestAnimationFrame(() =>
                setTimeout(() => (w.__opened = performance.now() - pressed), 0),
              );
            };
            requestAnimationFrame(seen);
          },
          { once: true, capture: true },
        );
      });
      await page.keyboard.press("Control+k");
      opens.push(
        await page
          .waitForFunction(() => (window as unknown as { __opened?: number }).__opened)
          .then((handle) => handle.jsonValue() as Promise<number>),
      );
      if (run < 4) await page.keyboard.press("Escape");
    }
    report("palette open (10,000 requests)", opens, 100);
    const filters: number[] = [];
    for (const key of "resource 42") {
      filters.push(await keystrokeToPaint(page, ".command-palette input", key));
    }
    report("palette filtering, per key", filters, 16);
    await page.keyboard.press("Escape");

    const keys: number[] = [];
    for (const key of "resource") keys.push(await keystrokeToPaint(page, ".search input", key));
    report("keystroke to paint, sidebar search", keys, 16);
    await page.close();
  });
});
