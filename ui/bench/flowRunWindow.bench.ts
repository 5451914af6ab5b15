// Figure of the same 100-step flow run in the window, in Chromium with the fake desktop shell:
// from the click on "Run" to the paint that shows the run completed. Every send's reply comes as
// JSON text parsed on delivery, as the shell's bridge delivers it, and the Flows page draws every
// change of the run.
import type { Page } from "playwright-core";
import { describe, it } from "vitest";
import { open, useInterfaceSession } from "../e2e/session";
import { answer, answerKb, benchFlow, benchWorkspace, stepCount } from "./benchFlow";
import { report } from "./report";

useInterfaceSession();

const bar = 2_000;
const runs = 5;

// From the click on "Run" to the paint after the badge tells the run completed.
function clickToCompleted(page: Page): Promise<number> {
  return page.evaluate((steps) => {
    const run = [...document.querySelectorAll<HTMLButtonElement>(".flow-toolbar button")].find(
      (button) => button.textContent?.trim() === "Run",
    )!;
    const start = performance.now();
    run.click();
    // The badge of the previous run shows until the new run's first change is drawn.
    let started = false;
    return new Promise<number>((resolve) => {
      const check = () => {
        const badge = document.querySelector(".flow-phase")?.textContent ?? "";
        started ||= badge.startsWith("Running");
        if (!started || badge !== `Completed · ${steps}/${steps}`)
          return requestAnimationFrame(check);
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
      };
      check();
    });
  }, stepCount);
}

describe("flow run in the window", () => {
  it("measures", async () => {
    const workspace = { ...benchWorkspace(), flows: [benchFlow()] };
    const { page } = await open({
      desktop: true,
      shell: {
        load_workspace: { replyText: JSON.stringify(workspace) },
        send_request: { replyText: JSON.stringify(answer) },
        list_flow_reports: { reply: [] },
      },
    });
    await page.getByRole("button", { name: "Flows", exact: true }).click();
    await page.locator(".flows-page .flow-toolbar").waitFor();

    const samples: number[] = [];
    for (let run = 0; run <= runs; run += 1) {
      const elapsed = await clickToCompleted(page);
      if (run > 0) samples.push(elapsed); // the first run warms the engine up
    }
    report(`a run of ${stepCount} steps (${answerKb} responses) in the window`, samples, bar);
    await page.close();
  });
});
