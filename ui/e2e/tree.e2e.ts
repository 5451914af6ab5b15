// The collection tree in the frame's sidebar, in Chromium: pointer drags (threshold, swallowed
// click, Escape, drop halves, auto-scroll), keyboard reordering, the keyboard's context menu and
// the focus of the tree's dialogs.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { Collection, SavedRequest, Workspace } from "../src/core/workspace";
import { savedRequest } from "../tests/support/workspaceRecords";
import { open, useInterfaceSession } from "./session";

useInterfaceSession();

const request = (id: string, folder = ""): SavedRequest => ({
  ...savedRequest(id, `Request ${id}`, "GET", folder),
  url: `https://x.test/${id}`,
});

// "API": r1, r2, r3 at the root, a1 and a2 in A. "Many": sixty requests, so the tree scrolls.
const workspace: Workspace = {
  version: 1,
  activeId: "r1",
  collections: [
    {
      id: "api",
      name: "API",
      requests: [
        request("r1"),
        request("r2"),
        request("a1", "A"),
        request("r3"),
        request("a2", "A"),
      ],
      variables: [],
    },
    {
      id: "many",
      name: "Many",
      requests: Array.from({ length: 60 }, (_, i) => request(`m${i}`)),
      variables: [],
    } satisfies Collection,
  ],
};

async function openTree(): Promise<Page> {
  const { page } = await open({
    desktop: true,
    shell: { load_workspace: { replyText: JSON.stringify(workspace) } },
  });
  await page.locator('[data-request-id="r1"]').waitFor();
  return page;
}

const row = (page: Page, id: string) => page.locator(`.request-item[data-request-id="${id}"]`);

async function centre(page: Page, id: string) {
  const box = (await row(page, id).boundingBox())!;
  return { x: box.x + box.width / 2, y: box.y + box.height / 2, box };
}

// The request ids of a collection as the tree shows them.
const shownOrder = (page: Page, collectionId: string) =>
  page
    .locator(`.request-item[data-collection-id="${collectionId}"]`)
    .evaluateAll((rows) => rows.map((row) => (row as HTMLElement).dataset.requestId));

const activeId = (page: Page) =>
  page.evaluate(() => (document.activeElement as HTMLElement | null)?.dataset.requestId);

// Starts dragging r1 and holds the pointer near the bottom edge of the tree's scroll container.
async function dragToBottom(page: Page) {
  const list = page.locator(".collections");
  const box = (await list.boundingBox())!;
  const scrollTop = () => list.evaluate((element) => element.scrollTop);
  const from = await centre(page, "r1");
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x, from.y + 8);
  await page.mouse.move(from.x, box.y + box.height - 10, { steps: 4 });
  return { box, scrollTop, from };
}

describe("pointer drags", () => {
  it("a 5 px move is a click; a 6 px move starts a drag", async () => {
    const page = await openTree();
    const { x, y } = await centre(page, "r2");
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 3, y + 4);
    await page.mouse.up();
    await expect.poll(() => row(page, "r2").getAttribute("class")).toBe("request-item selected");

    const start = await centre(page, "r3");
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x, start.y + 6);
    await expect.poll(() => row(page, "r3").getAttribute("class")).toContain("request-dragging");
    await page.mouse.up();
    await page.close();
  });

  it("swallows the click that follows a drag, once", async () => {
    const page = await openTree();
    const { x, y } = await centre(page, "r2");
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 10, y, { steps: 3 });
    await page.mouse.move(x, y, { steps: 3 });
    await page.mouse.up();
    await page.waitForTimeout(100);
    expect(await row(page, "r2").getAttribute("class")).toBe("request-item");
    expect(await row(page, "r1").getAttribute("class")).toBe("request-item selected");
    await row(page, "r2").click();
    await expect.poll(() => row(page, "r2").getAttribute("class")).toBe("request-item selected");
    await page.close();
  });

  it("cancels a drag on Escape", async () => {
    const page = await openTree();
    const from = await centre(page, "r1");
    const to = await centre(page, "r3");
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.box.y + 3, { steps: 5 });
    await expect.poll(() => row(page, "r3").getAttribute("class")).toContain("request-drop-before");
    await page.keyboard.press("Escape");
    await expect.poll(() => row(page, "r3").getAttribute("class")).toBe("request-item");
    expect(await row(page, "r1").getAttribute("class")).toBe("request-item selected");
    await page.mouse.up();
    expect(await shownOrder(page, "api")).toEqual(["r1", "r2", "r3", "a1", "a2"]);
    await page.close();
  });

  it("drops on the upper half before a row and on the lower half after it", async () => {
    const page = await openTree();
    const drag = async (id: string, onto: string, half: "upper" | "lower") => {
      const from = await centre(page, id);
      const { box } = await centre(page, onto);
      const y = half === "upper" ? box.y + box.height * 0.25 : box.y + box.height * 0.75;
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width / 2, y, { steps: 6 });
      await page.mouse.up();
    };
    await drag("a1", "r2", "upper");
    await expect.poll(() => shownOrder(page, "api")).toEqual(["r1", "a1", "r2", "r3", "a2"]);
    await drag("r3", "r1", "lower");
    await expect.poll(() => shownOrder(page, "api")).toEqual(["r1", "r3", "a1", "r2", "a2"]);
    await drag("r1", "a2", "lower");
    await expect.poll(() => shownOrder(page, "api")).toEqual(["r3", "a1", "r2", "a2", "r1"]);
    expect(await row(page, "r1").getAttribute("data-folder")).toBe("A");
    await page.close();
  });

  it("scrolls the tree while the pointer is near its top or bottom edge", async () => {
    const page = await openTree();
    const { box, scrollTop, from } = await dragToBottom(page);
    await expect.poll(scrollTop).toBeGreaterThan(100);
    await page.mouse.move(from.x, box.y + box.height / 2);
    const held = await scrollTop();
    await page.waitForTimeout(200);
    expect(await scrollTop()).toBe(held);
    await page.mouse.move(from.x, box.y + 10);
    await expect.poll(scrollTop).toBeLessThan(held - 50);
    await page.keyboard.press("Escape");
    await page.mouse.up();
    await page.close();
  });
});

describe("a long tree", () => {
  it("keeps a drag going while the tree scrolls its row out of view", async () => {
    const page = await openTree();
    const { box, scrollTop, from } = await dragToBottom(page);
    await expect.poll(scrollTop, { timeout: 5000 }).toBeGreaterThan(box.height + 400);
    await page.mouse.move(from.x, box.y + box.height / 2, { steps: 2 });
    const target = await page.evaluate(
      ({ x, y }) =>
        document.elementFromPoint(x, y)!.closest<HTMLElement>("[data-request-id]")!.dataset
          .requestId!,
      { x: from.x, y: box.y + box.height / 2 },
    );
    const { box: targetBox } = await centre(page, target);
    await page.mouse.move(from.x, targetBox.y + 4, { steps: 2 });
    await page.mouse.up();
    await expect.poll(() => row(page, "r1").getAttribute("data-collection-id")).toBe("many");
    const order = await shownOrder(page, "many");
    expect(order[order.indexOf("r1") + 1]).toBe(target);
    await page.close();
  });
});

describe("the keyboard", () => {
  it("reorders with Alt+ArrowUp and Alt+ArrowDown, keeping the focus on the moved row", async () => {
    const page = await openTree();
    await row(page, "r2").focus();
    await page.keyboard.press("Alt+ArrowUp");
    await expect.poll(() => shownOrder(page, "api")).toEqual(["r2", "r1", "r3", "a1", "a2"]);
    expect(await activeId(page)).toBe("r2");
    await page.keyboard.press("Alt+ArrowUp");
    await page.keyboard.press("Alt+ArrowDown");
    await page.keyboard.press("Alt+ArrowDown");
    await expect.poll(() => shownOrder(page, "api")).toEqual(["r1", "r3", "r2", "a1", "a2"]);
    expect(await activeId(page)).toBe("r2");
    await page.close();
  });

  it.each(["ContextMenu", "Shift+F10"])("%s opens the row's menu at the row", async (keys) => {
    const page = await openTree();
    await row(page, "r2").focus();
    await page.keyboard.press(keys);
    const menu = page.getByRole("menu", { name: "Request r2 actions" });
    await menu.waitFor();
    const rowBox = (await row(page, "r2").boundingBox())!;
    const menuBox = (await menu.boundingBox())!;
    expect(menuBox.x).toBeCloseTo(rowBox.x + 24, 0);
    expect(menuBox.y).toBeCloseTo(rowBox.y + rowBox.height, 0);
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent)).toBe("Open");
    await page.keyboard.press("Escape");
    await expect.poll(() => activeId(page)).toBe("r2");
    await page.close();
  });
});

describe("the request menu", () => {
  it("Move… opens the request in the editor's organisation tab", async () => {
    const page = await openTree();
    await row(page, "r3").click({ button: "right" });
    await page.getByRole("menuitem", { name: "Move…" }).click();
    await expect
      .poll(() => page.locator('.request-tabs [aria-selected="true"]').textContent())
      .toBe("Organization");
    await expect(page.getByLabel("Request name", { exact: true }).inputValue()).resolves.toBe(
      "Request r3",
    );
    await expect(page.getByLabel("Request folder").inputValue()).resolves.toBe("");
    await page.close();
  });
});

describe("the tree's dialogs", () => {
  it("keep the focus inside while Tab and Shift+Tab go round", async () => {
    const page = await openTree();
    await row(page, "r2").click({ button: "right" });
    await page.getByRole("menuitem", { name: "Rename…" }).click();
    const dialog = page.getByRole("dialog", { name: "Rename" });
    const field = dialog.getByRole("textbox", { name: "Name" });
    await expect.poll(() => field.evaluate((f) => f === document.activeElement)).toBe(true);
    const inside = () => dialog.evaluate((d) => d.contains(document.activeElement));
    for (const key of ["Tab", "Tab", "Tab", "Tab", "Tab", "Shift+Tab", "Shift+Tab", "Shift+Tab"]) {
      await page.keyboard.press(key);
      expect(await inside(), key).toBe(true);
    }
    await field.fill("Renamed");
    await field.press("Enter");
    await expect.poll(() => row(page, "r2").textContent()).toBe("GETRenamed");
    expect(await dialog.count()).toBe(0);

    await row(page, "r3").click({ button: "right" });
    await page.getByRole("menuitem", { name: "Delete request…" }).click();
    const confirm = page.getByRole("dialog");
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.textContent))
      .toBe("Cancel");
    await page.keyboard.press("Shift+Tab");
    expect(await confirm.evaluate((d) => d.contains(document.activeElement))).toBe(true);
    await page.keyboard.press("Escape");
    expect(await confirm.count()).toBe(0);
    expect(await shownOrder(page, "api")).toContain("r3");
    await page.close();
  });
});
