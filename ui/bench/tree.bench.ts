// Figures of the collection tree on the large workspace: its first render, a search key until
// the tree shows the result, a pointer move during a drag, a delete with its undo snapshot, and
// the memory twenty snapshots keep.
import type { Page } from "playwright-core";
import { describe, it } from "vitest";
import { largeWorkspace } from "./largeWorkspace";
import { report } from "./report";
import { open, shellTimings, useInterfaceSession } from "../e2e/session";

useInterfaceSession();

const workspaceText = JSON.stringify(largeWorkspace());

type Marks = Record<string, number | undefined>;
const marks = (page: Page) =>
  page.evaluate(() => (window as unknown as { __marks: Marks }).__marks);

// Notes, in the page, when the tree is first painted: a task after the frame following the
// commit that put it into the document.
function watchTreePainted(): void {
  const w = window as unknown as { __marks: Marks };
  w.__marks = {};
  const observer = new MutationObserver(() => {
    if (!document.querySelector(".collection-tree .request-item")) return;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => (w.__marks.treePainted = performance.now()), 0));
  });
  observer.observe(document, { childList: true, subtree: true });
}

async function openLarge(): Promise<Page> {
  const { page } = await open({
    desktop: true,
    shell: { load_workspace: { replyFrom: "__benchWorkspace" } },
    exposed: { __benchWorkspace: () => workspaceText },
    initScripts: [watchTreePainted],
  });
  await page.waitForFunction(() => (window as unknown as { __marks: Marks }).__marks.treePainted);
  return page;
}

// The page's own time to parse the document the fake shell hands over, which happens between the
// shell's answer and the first render but is not the tree's.
const parseTime = (page: Page) =>
  page.evaluate(async () => {
    const text = await (
      window as unknown as { __benchWorkspace(): Promise<string> }
    ).__benchWorkspace();
    const start = performance.now();
    JSON.parse(text);
    return performance.now() - start;
  });

// Time from a key in the sidebar search to the paint after the tree's last change for it (the
// tree follows the search a moment after the field). Waits until the tree has been quiet for
// 300 ms.
async function searchKey(page: Page, key: string): Promise<number> {
  await page.evaluate(() => {
    const w = window as unknown as { __search: { pressed: number; painted: number } };
    const field = document.querySelector(".search input")!;
    field.addEventListener(
      "keydown",
      (event) => {
        const pressed = event.timeStamp;
        w.__search = { pressed, painted: pressed };
        const painted = () =>
          requestAnimationFrame(() => setTimeout(() => (w.__search.painted = performance.now())));
        painted();
        new MutationObserver(painted).observe(document.querySelector(".collection-tree")!, {
          childList: true,
          subtree: true,
        });
      },
      { once: true },
    );
  });
  await page.locator(".search input").press(key);
  let last = -1;
  for (;;) {
    await page.waitForTimeout(300);
    const { pressed, painted } = await page.evaluate(
      () => (window as unknown as { __search: { pressed: number; painted: number } }).__search,
    );
    if (painted === last) return painted - pressed;
    last = painted;
  }
}

// The interface-thread time of each pointer move: from the move reaching the window to the end
// of the task that follows it (the tree's own render of a new drop target included).
function watchPointerMoves(): void {
  const w = window as unknown as { __moves: number[] };
  w.__moves = [];
  const channel = new MessageChannel();
  const started: number[] = [];
  channel.port1.onmessage = () => w.__moves.push(performance.now() - started.shift()!);
  window.addEventListener("pointermove", () => started.push(performance.now()), true);
  window.addEventListener("pointermove", () => channel.port2.postMessage(null));
}

async function rowCentre(page: Page, id: string) {
  const box = (await page.locator(`.request-item[data-request-id="${id}"]`).boundingBox())!;
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Time from the click on "Delete" to the next paint, with the row gone.
async function deleteRequest(page: Page, id: string): Promise<number> {
  await page.locator(`.request-item[data-request-id="${id}"]`).click({ button: "right" });
  await page.getByRole("menuitem", { name: "Delete request…" }).click();
  const confirm = page.getByRole("dialog").getByRole("button", { name: "Delete", exact: true });
  await confirm.evaluate((button) => {
    const w = window as unknown as { __deleted?: number };
    w.__deleted = undefined;
    button.addEventListener(
      "click",
      (event) => {
        const clicked = event.timeStamp;
        requestAnimationFrame(() => setTimeout(() => (w.__deleted = performance.now() - clicked)));
      },
      { once: true },
    );
  });
  await confirm.click();
  const time = await page
    .waitForFunction(() => (window as unknown as { __deleted?: number }).__deleted)
    .then((handle) => handle.jsonValue() as Promise<number>);
  await page.locator(`.request-item[data-request-id="${id}"]`).waitFor({ state: "detached" });
  return time;
}

// The page's heap once the pending saves are done and the garbage is collected; the fake shell's
// log of calls (which keeps every saved document) is emptied first.
async function heapAfterCollection(page: Page): Promise<number> {
  const cdp = await page.context().newCDPSession(page);
  await page.waitForTimeout(1000);
  await page.evaluate(() => {
    (window as unknown as { __fakeShell: { calls: unknown[] } }).__fakeShell.calls.length = 0;
  });
  await cdp.send("HeapProfiler.collectGarbage");
  await cdp.send("HeapProfiler.collectGarbage");
  const { usedSize } = await cdp.send("Runtime.getHeapUsage");
  await cdp.detach();
  return usedSize;
}

describe("collection tree on a large workspace", () => {
  it("measures", async () => {
    const renders: number[] = [];
    for (let run = 0; run < 5; run += 1) {
      const page = await openLarge();
      const load = (await shellTimings(page)).find((timing) => timing.name === "load_workspace")!;
      const painted = (await marks(page)).treePainted!;
      renders.push(painted - load.end! - (await parseTime(page)));
      await page.close();
    }
    report(
      "tree first render (10,000 requests, whole frame, document parse excluded)",
      renders,
      300,
    );

    const page = await openLarge();
    const keys: number[] = [];
    for (const key of "resource 42") keys.push(await searchKey(page, key));
    for (let i = 0; i < 3; i += 1) keys.push(await searchKey(page, "Backspace"));
    report("search update per key, until the tree is painted", keys, 100);
    await page.locator(".search input").fill("");
    await page.waitForTimeout(1500);

    await page.evaluate(watchPointerMoves);
    const from = await rowCentre(page, "req-0-0");
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x, from.y + 8);
    await page.evaluate(() => ((window as unknown as { __moves: number[] }).__moves = []));
    for (let step = 0; step < 60; step += 1) {
      await page.mouse.move(from.x, from.y + 8 + step * 4);
    }
    const moves = await page.evaluate(() => (window as unknown as { __moves: number[] }).__moves);
    await page.keyboard.press("Escape");
    await page.mouse.up();
    report("pointer move during a drag", moves, 4);

    await page.locator(".collections").evaluate((list) => (list.scrollTop = 0));
    const ids = await page
      .locator('.request-item[data-collection-id="col-0"]')
      .evaluateAll((rows) =>
        rows.slice(0, 20).map((row) => (row as HTMLElement).dataset.requestId!),
      );
    const before = await heapAfterCollection(page);
    const deletes: number[] = [];
    for (const id of ids) deletes.push(await deleteRequest(page, id));
    report("delete with its snapshot, click to paint", deletes, 50);
    const held = await heapAfterCollection(page);
    await page.getByRole("button", { name: "Dismiss undo notification" }).click();
    const dropped = await heapAfterCollection(page);
    const extra = (held - dropped) / 1024 / 1024;
    console.log(
      `20 delete snapshots, extra heap: ${extra.toFixed(2)} MB (${extra <= 5 ? "within" : "OVER"} 5 MB); heap ${(before / 1048576).toFixed(1)} MB before the deletes, ${(held / 1048576).toFixed(1)} MB with the snapshots, ${(dropped / 1048576).toFixed(1)} MB after dropping them`,
    );
    await page.close();
  });
});
