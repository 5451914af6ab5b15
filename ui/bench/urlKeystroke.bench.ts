// A key typed into the request editor's URL field until the next paint, with the large
// workspace loaded: each key writes the request into the document and the frame draws again.
import { describe, it } from "vitest";
import { keystrokeToPaint } from "./keystroke";
import { openLargeWorkspace } from "./largeWorkspacePage";
import { report } from "./report";
import { useInterfaceSession } from "../e2e/session";

useInterfaceSession();

describe("request URL field on a large workspace", () => {
  it("measures", async () => {
    const page = await openLargeWorkspace();
    const field = ".url-row .url-field";
    await page.evaluate(() => new Promise((done) => requestIdleCallback(done)));
    await page.locator(field).focus();
    await page.keyboard.press("End");
    const keys: number[] = [];
    for (const key of "&page=1&limit=50&sort=name&order=asc&fields=id,name,owner") {
      keys.push(await keystrokeToPaint(page, field, key));
    }
    report("keystroke to paint, request URL (10,000 requests)", keys, 50, 95);
    await page.close();
  });
});
