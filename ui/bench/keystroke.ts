// Time from a key press in the field `selector` to the next paint, measured in the page.
import type { Page } from "playwright-core";

export async function keystrokeToPaint(page: Page, selector: string, key: string): Promise<number> {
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
