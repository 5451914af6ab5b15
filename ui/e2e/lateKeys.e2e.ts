// Keys the page takes after a click that was made after them, as the desktop engine delivers them
// when the page falls behind a fast typist: Chromium keeps input in order, so the late keys are
// sent through the DevTools protocol with the time they were typed, after a click stamped later.
// They belong to the field that had the focus when they were typed.
import type { CDPSession, ElementHandle } from "playwright-core";
import { describe, expect, it } from "vitest";
import { lastSaved, open, useInterfaceSession } from "./session";

useInterfaceSession();

// `at`: seconds since the epoch, the time the input was made.
async function clickAt(cdp: CDPSession, target: ElementHandle, at: number) {
  const box = (await target.boundingBox())!;
  const point = { x: box.x + box.width / 2, y: box.y + box.height / 2, button: "left" as const };
  await cdp.send("Input.dispatchMouseEvent", { type: "mouseMoved", ...point, timestamp: at });
  for (const type of ["mousePressed", "mouseReleased"] as const)
    await cdp.send("Input.dispatchMouseEvent", { type, ...point, clickCount: 1, timestamp: at });
}

async function typeAt(cdp: CDPSession, keys: string[], at: number) {
  for (const key of keys) {
    const facts = { key, text: key.length === 1 ? key : undefined, timestamp: at };
    const code = key === "Backspace" ? { windowsVirtualKeyCode: 8 } : {};
    await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", ...facts, ...code });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...facts, ...code });
  }
}

describe("keys typed before a click and taken after it", () => {
  it("land in the field focused when they were typed; the keys after the click in the next", async () => {
    const { page, problems } = await open({ desktop: true });
    await expect.poll(async () => (await lastSaved(page)) !== undefined).toBe(true);
    await page.getByRole("button", { name: /^\s*Variables\b/ }).click();
    const dialog = page.getByRole("dialog", { name: "Variables" });
    await dialog.getByRole("button", { name: "Add variable" }).click();
    const name = dialog.getByLabel("Variable name", { exact: true }).last();
    await name.fill("fourth_tokenn");

    const now = Date.now() / 1000;
    // The value's label follows the name, so the field is held by its element.
    const value = await dialog.getByLabel("fourth_tokenn value", { exact: true }).elementHandle();
    const cdp = await page.context().newCDPSession(page);
    await clickAt(cdp, value!, now);
    await typeAt(cdp, ["Backspace", "_", "x"], now - 0.05);
    await typeAt(cdp, ["V", "A", "L"], now + 0.05);

    await expect
      .poll(async () => (await lastSaved(page))?.collections[0].variables.at(-1))
      .toEqual(expect.objectContaining({ key: "fourth_token_x", value: "VAL" }));
    await expect(value!.evaluate((field) => field === document.activeElement)).resolves.toBe(true);
    expect(problems.pageErrors).toEqual([]);
    await page.close();
  });
});
