// Figures of a large YAML import in the window, in Chromium with the fake desktop shell: GitHub's
// API description (the pinned JSON, written out as YAML here) chosen in the import dialog, from
// the file's choice to the paint that shows its preview; and the longest task the window's
// thread ran meanwhile, from the browser's long-task entries.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import type { Page } from "playwright-core";
import { describe, it } from "vitest";
import { stringify } from "yaml";
import { open, useInterfaceSession } from "../e2e/session";
import { report } from "./report";

useInterfaceSession();

const importBar = 3_000;
const taskBar = 100;
const runs = 3;
const operations = 1234;

const description = resolve(
  __dirname,
  "../node_modules/@octokit/openapi/generated/api.github.com.json",
);

// Runs in the page before the interface: keeps every long task the window's thread runs.
function watchLongTasks(): void {
  const w = window as unknown as { __longTasks: { start: number; duration: number }[] };
  w.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      w.__longTasks.push({ start: entry.startTime, duration: entry.duration });
    }
  }).observe({ type: "longtask", buffered: true });
}

// Clears the previous run's text and waits until the dialog has drawn its empty text box.
async function clearText(page: Page): Promise<void> {
  const clear = page.getByRole("button", { name: "Clear text" });
  if ((await clear.count()) > 0) await clear.click();
  await page.locator("[role=dialog] textarea").waitFor();
  await page.evaluate(
    () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
  );
}

// Chooses the file; resolves to the time from the choice to the paint of the preview, and the
// longest task that began in between (the task that delivers the file is the test's own).
async function importOnce(page: Page, yaml: Buffer): Promise<{ elapsed: number; task: number }> {
  const timing = page.evaluate((count) => {
    const chooser = document.querySelector<HTMLInputElement>("[role=dialog] input[type=file]")!;
    return new Promise<{ elapsed: number; task: number }>((done) => {
      chooser.addEventListener(
        "change",
        () => {
          const start = performance.now();
          const check = () => {
            const preview = document.querySelector(".import-preview")?.textContent ?? "";
            if (!preview.includes(`${count} requests`)) return requestAnimationFrame(check);
            requestAnimationFrame(() =>
              setTimeout(() => {
                const end = performance.now();
                const tasks = (
                  window as unknown as { __longTasks: { start: number; duration: number }[] }
                ).__longTasks.filter((t) => t.start >= start && t.start <= end);
                done({
                  elapsed: end - start,
                  task: Math.max(0, ...tasks.map((t) => t.duration)),
                });
              }, 0),
            );
          };
          check();
        },
        { once: true, capture: true },
      );
    });
  }, operations);
  await page.locator("[role=dialog] input[type=file]").setInputFiles({
    name: "api.github.com.yaml",
    mimeType: "application/yaml",
    buffer: yaml,
  });
  return timing;
}

describe("YAML import of GitHub's description", () => {
  it("measures", async () => {
    const yaml = Buffer.from(stringify(JSON.parse(readFileSync(description, "utf8"))));
    const { page } = await open({ desktop: true, initScripts: [watchLongTasks] });
    await page.waitForFunction(() =>
      (
        window as unknown as { __fakeShell: { timings: { name: string; end?: number }[] } }
      ).__fakeShell.timings.some((timing) => timing.name === "save_workspace" && timing.end),
    );
    await page.keyboard.press("Control+i");
    await page.getByRole("dialog", { name: "Import" }).waitFor();
    const times: number[] = [];
    const tasks: number[] = [];
    for (let run = 0; run < runs; run += 1) {
      await clearText(page);
      const { elapsed, task } = await importOnce(page, yaml);
      times.push(elapsed);
      tasks.push(task);
    }
    const size = `${(yaml.length / 1_048_576).toFixed(1)} MB`;
    report(`YAML import to preview (${size}, ${operations} operations)`, times, importBar);
    report(
      "  the longest task of the window's thread meanwhile (0: none of 50 ms)",
      tasks,
      taskBar,
      100,
    );
    await page.close();
  });
});
