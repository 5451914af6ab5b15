// The JSON body editor in Chromium, inside the request editor's Body tab: pointer drags of rows
// (threshold, siblings only, auto-scroll of the table), fifty undo steps after sixty edits, the
// confirmation before a type change drops child fields, and an invalid number kept as typed.
//
// The editor is reached the way a user reaches it: the active request has the body type "json",
// and the request editor's tab named "Body" (role tab) shows it. Inside the editor the tests rely
// on its own names: the view switch button " Table / Tree", the rows (class "json-row", marked
// with "data-json-entry"), their handles "Reorder {key}", their fields "{key} key", "{key} type"
// and "{key} value", the buttons "Undo" and "Redo", and the table's scroll box
// ".json-table-scroll".
import type { Locator, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { Workspace } from "../src/core/workspace";
import { savedRequest } from "../tests/support/workspaceRecords";
import { open, useInterfaceSession } from "./session";

useInterfaceSession();

function workspace(body: string): Workspace {
  return {
    version: 1,
    activeId: "r1",
    collections: [
      {
        id: "api",
        name: "API",
        requests: [{ ...savedRequest("r1", "Create user", "POST"), bodyType: "json", body }],
        variables: [],
      },
    ],
  };
}

// The editor over `body`, in its table view.
async function openTable(body: string): Promise<{ page: Page; editor: Locator }> {
  const { page } = await open({
    desktop: true,
    shell: { load_workspace: { replyText: JSON.stringify(workspace(body)) } },
  });
  await page.getByRole("tab", { name: "Body", exact: true }).click();
  const editor = page.locator(".json-body-editor");
  await editor.getByRole("button", { name: "Table / Tree" }).click();
  await editor.locator(".json-table").waitFor();
  // The request panel is short: the table's top is brought to the panel's top for pointer work.
  await editor.locator(".json-table-scroll").evaluate((table) => table.scrollIntoView());
  return { page, editor };
}

const keys = (editor: Locator) =>
  editor
    .locator(".json-row .json-key-field")
    .evaluateAll((fields) => fields.map((field) => (field as HTMLInputElement).value));

// The body as the text view shows it, back in the table afterwards.
async function bodyText(editor: Locator): Promise<string> {
  await editor.getByRole("button", { name: "Text", exact: true }).click();
  const text = await editor.getByLabel("Request body").inputValue();
  await editor.getByRole("button", { name: "Table / Tree" }).click();
  return text;
}

async function centreOf(locator: Locator) {
  const box = (await locator.boundingBox())!;
  return { x: box.x + box.width / 2, y: box.y + box.height / 2, box };
}

describe("row drags", () => {
  it("drop a member after the lower half of a sibling", async () => {
    const { page, editor } = await openTable('{"a":1,"b":2,"c":3}');
    const from = await centreOf(editor.getByRole("button", { name: "Reorder a" }));
    const to = await centreOf(
      editor.locator(".json-row").filter({ has: page.getByLabel("c key") }),
    );
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x, from.y + 8);
    await page.mouse.move(from.x, to.y + to.box.height / 4, { steps: 5 });
    await expect.poll(() => editor.locator(".json-row.drop-after").count()).toBe(1);
    await page.mouse.up();
    expect(await keys(editor)).toEqual(["b", "c", "a"]);
    expect(await bodyText(editor)).toBe('{\n  "b": 2,\n  "c": 3,\n  "a": 1\n}');
    await page.close();
  });

  it("show no target over a row of another parent, and a press moved 5 px is a click", async () => {
    const { page, editor } = await openTable('{"a":1,"o":{"x":2}}');
    const from = await centreOf(editor.getByRole("button", { name: "Reorder a" }));
    const inner = await centreOf(editor.getByLabel("x key"));
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x, inner.y, { steps: 5 });
    expect(await editor.locator(".json-row.dragging").count()).toBe(1);
    expect(await editor.locator(".json-row.drop-before, .json-row.drop-after").count()).toBe(0);
    await page.mouse.up();
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x + 3, from.y + 4);
    await page.mouse.up();
    expect(await keys(editor)).toEqual(["a", "o", "x"]);
    expect(await editor.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
    await page.close();
  });

  it("scroll the table while the pointer is held near its bottom edge, far enough to drop the row there", async () => {
    const members = Array.from({ length: 200 }, (_, i) => `"m${i}":${i}`).join(",");
    const { page, editor } = await openTable(`{${members}}`);
    const table = editor.locator(".json-table-scroll");
    // The part of the table that can be seen, inside the request panel.
    const band = await table.evaluate((element) => {
      const box = element.getBoundingClientRect();
      const panel = element.closest(".request-panel")?.getBoundingClientRect();
      return {
        top: Math.max(box.top, panel?.top ?? 0),
        bottom: Math.min(box.bottom, panel?.bottom ?? Infinity, window.innerHeight),
      };
    });
    const from = await centreOf(editor.getByRole("button", { name: "Reorder m0" }));
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x, from.y + 8);
    await page.mouse.move(from.x, band.bottom - 10, { steps: 4 });
    // Well past the rows drawn around the band: the dragged row, scrolled out, keeps the drag.
    await expect
      .poll(() => table.evaluate((element) => element.scrollTop), { timeout: 10_000 })
      .toBeGreaterThan(1200);
    await page.mouse.move(from.x, (band.top + band.bottom) / 2 + 20, { steps: 3 });
    await page.mouse.up();
    const order = Object.keys(JSON.parse(await bodyText(editor)) as object);
    expect(order.indexOf("m0")).toBeGreaterThan(30);
    expect(order).toHaveLength(200);
    await page.close();
  });
});

describe("undo", () => {
  it("goes back fifty steps after sixty edits", async () => {
    const { page, editor } = await openTable('{"n":0}');
    const value = editor.getByLabel("n value", { exact: true });
    for (let k = 1; k <= 60; k += 1) await value.fill(String(k));
    const undo = editor.getByRole("button", { name: "Undo" });
    for (let step = 0; step < 50; step += 1) await undo.click();
    expect(await undo.isDisabled()).toBe(true);
    expect(await value.inputValue()).toBe("10");
    await editor.getByRole("button", { name: "Redo" }).click();
    expect(await value.inputValue()).toBe("11");
    expect(await bodyText(editor)).toBe('{\n  "n": 11\n}');
    await page.close();
  });
});

describe("type changes", () => {
  it("ask before dropping child fields, and keep them when refused", async () => {
    const { page, editor } = await openTable('{"o":{"x":1}}');
    const messages: string[] = [];
    page.once("dialog", (dialog) => {
      messages.push(dialog.message());
      void dialog.dismiss();
    });
    await editor.getByLabel("o type").selectOption("array");
    expect(messages).toEqual(["Changing this type removes its child fields. Continue?"]);
    expect(await editor.getByLabel("o type").inputValue()).toBe("object");
    expect(await keys(editor)).toEqual(["o", "x"]);
    page.once("dialog", (dialog) => void dialog.accept());
    await editor.getByLabel("o type").selectOption("array");
    expect(await editor.getByLabel("o type").inputValue()).toBe("array");
    expect(await bodyText(editor)).toBe('{\n  "o": []\n}');
    await page.close();
  });

  it("keep a number typed wrong as typed while the message shows", async () => {
    const { page, editor } = await openTable('{"n":1}');
    await editor.getByLabel("n value", { exact: true }).fill("1e");
    await expect
      .poll(() => editor.getByRole("alert").textContent())
      .toBe("Enter a valid JSON number.");
    expect(await editor.getByRole("button", { name: "Reorder n" }).isDisabled()).toBe(true);
    await editor.getByLabel("n value", { exact: true }).fill("1e2");
    expect(await editor.getByRole("alert").count()).toBe(0);
    expect(await bodyText(editor)).toBe('{\n  "n": 1e2\n}');
    await page.close();
  });
});
