// A key typed into the flow's name on the Flows page until the next paint, on the large workspace
// with flows: each key writes the flow into the document.
import { describe, it } from "vitest";
import { useInterfaceSession } from "../e2e/session";
import { keystrokeToPaint } from "./keystroke";
import { largeWorkspaceWithFlows } from "./largeWorkspace";
import { openLargeWorkspace } from "./largeWorkspacePage";
import { report } from "./report";

useInterfaceSession();

describe("Flows page on a large workspace", () => {
  it("measures", async () => {
    const page = await openLargeWorkspace(largeWorkspaceWithFlows);
    await page.getByRole("button", { name: "Flows", exact: true }).click();
    const field = '.flows-page input[aria-label="Flow name"]';
    await page.locator(field).focus();
    await page.keyboard.press("End");
    const keys: number[] = [];
    for (const key of " renamed for the nightly checkout") {
      keys.push(await keystrokeToPaint(page, field, key === " " ? "Space" : key));
    }
    report("keystroke to paint, flow name (10,000 requests, 10 flows)", keys, 16);
    await page.close();
  });
});
