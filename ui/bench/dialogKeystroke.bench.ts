// A key typed into a variable's name in the Variables dialog until the next paint, on the large
// workspace with flows, after the Flows page has been shown once (it stays mounted, hidden): each
// key writes the variable into the document.
import { describe, it } from "vitest";
import { useInterfaceSession } from "../e2e/session";
import { keystrokeToPaint } from "./keystroke";
import { largeWorkspaceWithFlows } from "./largeWorkspace";
import { openLargeWorkspace } from "./largeWorkspacePage";
import { report } from "./report";

useInterfaceSession();

describe("Variables dialog on a large workspace", () => {
  it("measures", async () => {
    const page = await openLargeWorkspace(largeWorkspaceWithFlows);
    await page.getByRole("button", { name: "Flows", exact: true }).click();
    await page.locator(".flows-page .flow-toolbar").waitFor();
    await page.getByRole("button", { name: "Collections", exact: true }).click();
    await page.getByRole("button", { name: /^\s*Variables\b/ }).click();
    const field = '[role="dialog"] .variable-row:nth-child(2) input[aria-label="Variable name"]';
    await page.locator(field).focus();
    await page.keyboard.press("End");
    const keys: number[] = [];
    for (const key of "_renamed_key_for_the_staging_server")
      keys.push(await keystrokeToPaint(page, field, key));
    report("keystroke to paint, Variables dialog variable name (10,000 requests)", keys, 16);
    await page.close();
  });
});
