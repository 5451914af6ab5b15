// The delete-undo bar stays until it is closed, so what shows beside it must stay in reach, in
// Chromium with a fake desktop shell: a toast raised while the bar shows stands clear of it, and
// no control of a page, the sidebar or a dialog is left under it.
import type { Locator, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { defaultPreferences } from "../src/core/preferences";
import type { Workspace } from "../src/core/workspace";
import { collection, savedRequest } from "../tests/support/workspaceRecords";
import { behave, browserContext, interfaceOrigin, open, useInterfaceSession } from "./session";

useInterfaceSession();

// r2 is there to be deleted.
const workspace: Workspace = {
  version: 1,
  activeId: "r1",
  collections: [
    collection("shop", "Shop", {
      requests: [
        { ...savedRequest("r1", "Orders"), url: "https://shop.test/orders" },
        savedRequest("r2", "Users", "POST"),
      ],
    }),
  ],
  tabs: ["r1"],
};

const backup = JSON.stringify({
  format: "tolvane-workspace-backup",
  version: 1,
  createdAt: "2026-12-15T03:30:10.123Z",
  workspace,
});

type Size = { width: number; height: number };

const smallest = { width: 960, height: 640 };
const sizes: Size[] = [smallest, { width: 1360, height: 900 }, { width: 1920, height: 1080 }];

// The window at `size` on `shown`, with r2 deleted from the tree, so the undo bar shows.
async function afterDelete(size: Size, shown: Workspace = workspace): Promise<Page> {
  const { page } = await open({
    desktop: true,
    shell: { load_workspace: { replyText: JSON.stringify(shown) } },
  });
  await page.setViewportSize(size);
  await page.locator('.request-item[data-request-id="r2"]').click({ button: "right" });
  await page.getByRole("menuitem", { name: "Delete request…" }).click();
  await page.getByRole("dialog").getByRole("button", { name: "Delete", exact: true }).click();
  await page.locator(".delete-undo").waitFor();
  return page;
}

// The controls of a region, as it shows, that a pointer would reach at their centre but for the
// undo bar lying over them.
const controlsUnderBar = (region: Element) => {
  const bar = document.querySelector<HTMLElement>(".delete-undo")!;
  const topAt = (control: Element, shown: boolean) => {
    const box = control.getBoundingClientRect();
    bar.style.visibility = shown ? "" : "hidden";
    const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    bar.style.visibility = "";
    return top !== null && control.contains(top);
  };
  return [...region.querySelectorAll("button, input, select, textarea, a[href], [tabindex]")]
    .filter((control) => topAt(control, false) && !topAt(control, true))
    .map(
      (control) =>
        control.getAttribute("aria-label") || control.textContent?.trim() || control.tagName,
    );
};

const overlaps = (a: DOMRect, b: DOMRect) =>
  a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// A sentence long enough to wrap the toast onto several lines at every size.
const longRefusal = Array.from(
  { length: 6 },
  () => "Dosya kaydedilemedi; hedef klasör başka bir uygulama tarafından kilitlenmiş olabilir.",
).join(" ");

async function exportFailing(page: Page, refusal: string) {
  await behave(page, "save_text_file", { reject: refusal });
  await page.locator(".collection-heading").first().click({ button: "right" });
  await page.getByRole("menuitem", { name: "Export…" }).click();
  await page.locator(".toast[role=alert]").waitFor();
}

const toasts: [string, (page: Page) => Promise<void>][] = [
  [
    "one line",
    async (page) => {
      await page.locator('.request-item[data-request-id="r1"]').click({ button: "right" });
      await page.getByRole("menuitem", { name: "Copy URL" }).click();
      await page.getByRole("status").getByText("Copied to clipboard").waitFor();
    },
  ],
  [
    "a failure",
    async (page) => {
      await exportFailing(page, "Dosya kaydedilemedi. Konum izinlerini kontrol edin.");
      await page
        .getByRole("alert")
        .getByText("Could not save the file.", { exact: false })
        .waitFor();
    },
  ],
  [
    "a failure of several lines",
    async (page) => {
      await exportFailing(page, longRefusal);
      const lines = await page
        .locator(".toast span")
        .evaluate((text) => text.clientHeight / parseFloat(getComputedStyle(text).lineHeight));
      expect(lines).toBeGreaterThan(1.5);
    },
  ],
];

async function openSettingsData(page: Page) {
  await page.getByRole("button", { name: "Settings", exact: true }).first().click();
  await page.getByRole("button", { name: "Data and privacy", exact: true }).click();
}

// What is checked: the sizes, the workspace, and the steps that show the region to check.
const regions: [string, Size[], Workspace, (page: Page) => Promise<Locator>][] = [
  [
    "Settings with a chosen backup's confirmation",
    sizes,
    workspace,
    async (page) => {
      await openSettingsData(page);
      await page.locator('.backup-card input[type=file][aria-label="Backup file"]').setInputFiles({
        name: "chosen.json",
        mimeType: "application/json",
        buffer: Buffer.from(backup),
      });
      await page.getByRole("alertdialog", { name: "Confirm backup file restoration" }).waitFor();
      return page.locator(".settings-page");
    },
  ],
  [
    "Settings with the recovery's confirmation",
    sizes,
    workspace,
    async (page) => {
      await openSettingsData(page);
      await page.getByRole("button", { name: /Recover previous backup/ }).click();
      await page.getByRole("alertdialog", { name: "Confirm recovery from backup" }).waitFor();
      return page.locator(".settings-page");
    },
  ],
  [
    "the widest sidebar",
    [smallest],
    { ...workspace, preferences: { ...defaultPreferences, sidebarWidth: 420 } },
    async (page) => page.locator(".sidebar"),
  ],
  [
    "the dynamic values dialog",
    [smallest, { width: 1024, height: 700 }],
    workspace,
    async (page) => {
      await page.getByRole("button", { name: /Dynamic values/ }).click();
      return page.getByRole("dialog", { name: "Dynamic values" });
    },
  ],
];

describe("beside the undo bar", () => {
  it.each(toasts)(
    "a toast of %s stands clear of the bar, on top at its centre",
    async (_, raise) => {
      await browserContext().grantPermissions(["clipboard-read", "clipboard-write"], {
        origin: interfaceOrigin(),
      });
      for (const size of sizes) {
        const page = await afterDelete(size);
        await raise(page);
        const where = `${size.width}×${size.height}`;
        const [toast, bar] = await Promise.all(
          [".toast", ".delete-undo"].map((selector) =>
            page.locator(selector).evaluate((element) => element.getBoundingClientRect().toJSON()),
          ),
        );
        expect(overlaps(toast as DOMRect, bar as DOMRect), where).toBe(false);
        // The toast lets the pointer through; taking it for a moment shows what lies over it.
        const onTop = await page.locator(".toast").evaluate((toast) => {
          const box = toast.getBoundingClientRect();
          (toast as HTMLElement).style.pointerEvents = "auto";
          const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
          return top !== null && toast.contains(top);
        });
        expect(onTop, where).toBe(true);
        await page.close();
      }
    },
  );

  it.each(regions)("no control of %s lies under the bar", async (_, at, shown, reach) => {
    for (const size of at) {
      const page = await afterDelete(size, shown);
      const region = await reach(page);
      expect(await region.evaluate(controlsUnderBar), `${size.width}×${size.height}`).toEqual([]);
      await page.close();
    }
  });
});
