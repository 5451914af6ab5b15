// A key typed into the import dialog's text box until the next paint, with 50 KB already in the
// box and the large workspace loaded.
import { describe, it } from "vitest";
import { useInterfaceSession } from "../e2e/session";
import { keystrokeToPaint } from "./keystroke";
import { openLargeWorkspace } from "./largeWorkspacePage";
import { listRecords } from "./listRecords";
import { report } from "./report";

useInterfaceSession();

// A pasted JSON document of 50 KB, cut at a line's end.
const pasted = JSON.stringify({ items: listRecords(400, 40) }, null, 2)
  .slice(0, 50_000)
  .replace(/\n[^\n]*$/, "\n");

describe("import text box on a large workspace", () => {
  it("measures", async () => {
    const page = await openLargeWorkspace();
    await page.keyboard.press("Control+i");
    const field = 'textarea[aria-label="Content to import"]';
    // Typed in the way a paste ends: the value set and one input event. (Inserting text with line
    // breaks through the browser's editing is slow in itself, far beyond what is measured here.)
    await page.locator(field).evaluate((box: HTMLTextAreaElement, text) => {
      const setValue = Object.getOwnPropertyDescriptor(
        HTMLTextAreaElement.prototype,
        "value",
      )!.set!;
      setValue.call(box, text);
      box.dispatchEvent(new Event("input", { bubbles: true }));
    }, pasted);
    await page.waitForFunction(
      ([selector, length]) =>
        document.querySelector<HTMLTextAreaElement>(selector as string)?.value.length === length,
      [field, pasted.length] as const,
    );
    await page.evaluate(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
    );
    await page.locator(field).press("Control+End");
    const keys: number[] = [];
    for (const key of '"note": "typed while 50 KB are in the box", "id": 12') {
      keys.push(await keystrokeToPaint(page, field, key === " " ? "Space" : key));
    }
    report(
      `keystroke to paint, import text box (${(pasted.length / 1000).toFixed(0)} KB in it)`,
      keys,
      16,
    );
    await page.close();
  });
});
