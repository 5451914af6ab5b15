// The dynamic values dialog inside the frame, in Chromium with a fake desktop shell: a value
// saved from the request editor's button reaches the saved document, its preview is computed by
// the resolver against the request's variables, and closing drops an unsaved draft.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { Workspace } from "../src/core/workspace";
import { open, shellCalls, useInterfaceSession } from "./session";

useInterfaceSession();

async function lastSaved(page: Page): Promise<Workspace | undefined> {
  const saves = (await shellCalls(page)).filter(([name]) => name === "save_workspace");
  return (saves.at(-1)?.[1] as { workspace: Workspace } | undefined)?.workspace;
}

async function openDialog(page: Page) {
  await page.getByRole("button", { name: /^\s*Dynamic values\b/ }).click();
  const dialog = page.getByRole("dialog", { name: "Dynamic values" });
  await dialog.waitFor();
  return dialog;
}

describe("the dynamic values dialog", () => {
  it("saves a template value into the request and previews it with the variables resolved", async () => {
    const { page, problems } = await open({ desktop: true });
    await expect.poll(async () => (await lastSaved(page)) !== undefined).toBe(true);
    const dialog = await openDialog(page);
    await dialog.getByLabel("Dynamic value name").fill("greeting");
    await dialog.getByLabel("Method").selectOption("template");
    await dialog.getByLabel("Text to combine").fill("hello-{{dynamic.missing}}");
    await dialog.getByRole("button", { name: "Save", exact: true }).click();
    await expect
      .poll(async () => (await lastSaved(page))?.collections[0].requests[0].dynamicValues)
      .toEqual([expect.objectContaining({ name: "greeting", method: "template", enabled: true })]);

    await dialog.getByLabel("Text to combine").fill("hello-world");
    await dialog.getByRole("button", { name: "Save", exact: true }).click();
    await dialog.getByRole("button", { name: "Preview" }).click();
    await dialog.getByRole("button", { name: "Show result" }).click();
    await expect
      .poll(() => dialog.getByLabel("Computed dynamic value").inputValue())
      .toBe("hello-world");
    await expect(problems.violations()).resolves.toEqual([]);
    await page.close();
  });

  it("drops an unsaved draft when the dialog closes", async () => {
    const { page } = await open({ desktop: true });
    await expect.poll(async () => (await lastSaved(page)) !== undefined).toBe(true);
    const dialog = await openDialog(page);
    await dialog.getByLabel("Dynamic value name").fill("draft_only");
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    const again = await openDialog(page);
    await expect(again.getByLabel("Dynamic value name").inputValue()).resolves.not.toBe(
      "draft_only",
    );
    expect((await lastSaved(page))?.collections[0].requests[0].dynamicValues ?? []).toEqual([]);
    await page.close();
  });
});
