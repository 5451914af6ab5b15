// Every page and dialog in a state with content, at the window's sizes from the smallest up, in
// the dark look (in Turkish) and the light look (in English), checked as painted: no two visible
// text fragments overlap, no text is cut off without an ellipsis, no control is narrower than its
// content, the frame keeps its layout promises, and axe-core finds no text below its contrast
// ratio; in English, no text is left in Turkish. One page per look walks every size and screen,
// so the sweep stays a few minutes long.
import AxeBuilder from "@axe-core/playwright";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { pageTexts, untranslatedTexts } from "./screens/languageFaults";
import { findLayoutFaults } from "./screens/layoutFaults";
import { installScreenHelpers } from "./screens/pageHelpers";
import {
  failedSend,
  historyEntry,
  historySummary,
  refusedSecret,
  sendReplies,
} from "./screens/replies";
import { frameReady, looks, runFlow, screens, sendRequest, windowSizes } from "./screens/screens";
import { screenWorkspace, type Language, type Theme } from "./screens/workspace";
import { behave, calls, open, useInterfaceSession } from "./session";

useInterfaceSession();

// The window on the screens' workspace, every request answered once and the flow run to its end
// with its report stored.
async function preparedPage(theme: Theme, language: Language): Promise<Page> {
  const workspace = screenWorkspace(theme, language, "https://api.test", "https://down.test/");
  const { page } = await open({
    desktop: true,
    shell: {
      load_workspace: { replyText: JSON.stringify(workspace) },
      list_history: { reply: [historySummary] },
      read_history: { reply: historyEntry },
      list_flow_reports: { reply: [] },
      set_secret: { reject: refusedSecret },
    },
  });
  await page.evaluate(installScreenHelpers);
  await page.evaluate(frameReady);
  for (const [id, reply] of Object.entries(sendReplies)) {
    await behave(page, "send_request", { reply });
    await page.evaluate(sendRequest, id);
  }
  await behave(page, "send_request", { reject: failedSend });
  await page.evaluate(sendRequest, "failing");
  await behave(page, "send_request", { reply: sendReplies.orders });
  await page.evaluate(runFlow);
  const [{ report }] = (await calls(page, "save_flow_report")) as { report: unknown }[];
  await behave(page, "list_flow_reports", { replyText: JSON.stringify([report]) });
  return page;
}

async function faultsOf(page: Page, language: Language): Promise<string[]> {
  const layout = await page.evaluate(findLayoutFaults);
  const turkish = language === "en" ? untranslatedTexts(await page.evaluate(pageTexts)) : [];
  // Only the contrast rule, reporting only what fails, run in the page itself.
  const contrast = await new AxeBuilder({ page })
    .options({ resultTypes: ["violations"] })
    .withRules(["color-contrast"])
    .setLegacyMode()
    .analyze();
  const lowContrast = contrast.violations.flatMap((violation) =>
    violation.nodes.map(
      (node) =>
        `low contrast: ${node.target.join(" ")} (${node.any[0]?.message ?? violation.help})`,
    ),
  );
  return [...layout, ...turkish, ...lowContrast];
}

describe("the painted window", () => {
  it("reads at every size in both looks: no overlap, nothing cut off, controls fit, text has contrast", async () => {
    const faults: string[] = [];
    for (const { theme, language } of looks) {
      const page = await preparedPage(theme, language);
      for (const size of windowSizes) {
        await page.setViewportSize(size);
        for (const screen of screens) {
          const where = `${theme} ${size.width}×${size.height} ${screen.name}`;
          await page.evaluate(screen.enter, screen.arg ?? "");
          faults.push(...(await faultsOf(page, language)).map((fault) => `${where}: ${fault}`));
          if (screen.leave) await page.evaluate(screen.leave, screen.arg ?? "");
        }
      }
      await page.close();
    }
    expect(faults).toEqual([]);
  }, 1_200_000);
});
