// The update controller in the window, in Chromium with a fake desktop shell whose update service
// offers a version and a fake clock the test moves: when checks run, the download's progress in
// the status bar, and the install that waits for 30 s without input, for Settings to be closed and
// for no request to be under way.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { calls, emitShellEvent, open, release, useInterfaceSession } from "./session";

useInterfaceSession();

const offered = { "plugin:updater|check": { reply: { rid: 7, version: "2.0.0" } } };
const ready = "Version 2.0.0 ready · will install after open operations finish";

const statusText = (page: Page) => page.locator(".statusbar").innerText();

// Started with the workspace loaded and saved once, so that an install is allowed by the save.
async function start(shell: Record<string, object>) {
  const { page } = await open({ desktop: true, fakeClock: true, shell });
  await expect.poll(async () => (await calls(page, "save_workspace")).length).toBeGreaterThan(0);
  return page;
}

async function installs(page: Page) {
  return (await calls(page, "plugin:updater|install")).length;
}

describe("update checks", () => {
  it("check 10 s after the start and every 6 h, each with a 20 s time-out", async () => {
    const page = await start({ "plugin:updater|check": { reply: null } });
    await page.clock.runFor(9_000);
    expect(await calls(page, "plugin:updater|check")).toEqual([]);
    await page.clock.runFor(1_500);
    await expect.poll(() => calls(page, "plugin:updater|check")).toEqual([{ timeout: 20_000 }]);
    await page.clock.fastForward(6 * 60 * 60 * 1_000);
    await expect.poll(async () => (await calls(page, "plugin:updater|check")).length).toBe(2);
    await page.locator(".statusbar").getByText("Up to date").waitFor();
  });

  it("show the download's progress, then the version ready to install", async () => {
    const page = await start({ ...offered, "plugin:updater|download": { held: true } });
    await page.clock.runFor(10_500);
    await expect.poll(async () => (await calls(page, "plugin:updater|download")).length).toBe(1);
    const event = (payload: object) =>
      emitShellEvent(page, "tolvane-update-download", { rid: 7, ...payload });
    await event({ event: "Started", contentLength: 1_000 });
    await event({ event: "Progress", chunkLength: 505 });
    await expect.poll(() => statusText(page)).toContain("Downloading update · 51%");
    await event({ event: "Finished" });
    await release(page, "plugin:updater|download");
    await expect.poll(() => statusText(page)).toContain(ready);
  });
});

describe("the install", () => {
  it("waits for 30 s without input, a key press starting the wait again, then restarts", async () => {
    const page = await start(offered);
    await page.clock.runFor(10_500);
    await expect.poll(() => statusText(page)).toContain(ready);
    await page.keyboard.press("Shift");
    await page.clock.runFor(20_000);
    await page.keyboard.press("Shift");
    await page.clock.runFor(20_000);
    expect(await installs(page)).toBe(0);
    await page.clock.runFor(11_000);
    await expect.poll(() => installs(page)).toBe(1);
    await expect.poll(async () => (await calls(page, "restart_app")).length).toBe(1);
    // Until the restart replaces the page, only the overlay is live: the frame takes no input.
    await page.locator(".update-overlay").waitFor();
    expect(await page.locator(".app").getAttribute("inert")).not.toBeNull();
    const saves = await calls(page, "save_workspace");
    expect(saves.length).toBeGreaterThan(1);
  });

  it("never starts while Settings is open or a request is being sent", async () => {
    const page = await start({ ...offered, send_request: { held: true } });
    await page.clock.runFor(10_500);
    await expect.poll(() => statusText(page)).toContain(ready);

    await page.getByRole("button", { name: "Settings", exact: true }).click();
    await page.clock.runFor(60_000);
    expect(await installs(page)).toBe(0);
    await page.getByRole("button", { name: "Back to workspace" }).first().click();
    await page.locator(".url-row button.send").click();
    await expect.poll(async () => (await calls(page, "send_request")).length).toBe(1);
    await page.clock.runFor(60_000);
    expect(await installs(page)).toBe(0);

    await release(page, "send_request");
    await page.clock.runFor(31_000);
    await expect.poll(() => installs(page)).toBe(1);
  });
});
