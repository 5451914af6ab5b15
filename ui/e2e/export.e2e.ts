// The collection export from the window, in Chromium with a fake desktop shell: the tree's
// "Export…" entry and the collection settings' export button save a file through the native save
// dialog, and what they save holds no secret of the workspace.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { Workspace } from "../src/core/workspace";
import { savedRequest } from "../tests/support/workspaceRecords";
import { open, shellCalls, useInterfaceSession } from "./session";

useInterfaceSession();

const secrets = ["tok-9f8e7d6c", "hunter2-pass", "k3y-abcdef"];

const workspace: Workspace = {
  version: 1,
  activeId: "r1",
  collections: [
    {
      id: "shop",
      name: "Shop",
      auth: { type: "bearer", token: secrets[0] },
      variables: [{ id: "v", key: "password", value: secrets[1], enabled: true }],
      requests: [
        {
          ...savedRequest("r1", "Orders", "GET"),
          url: `https://shop.test/orders?api_key=${secrets[2]}`,
          headers: [{ id: "h", key: "X-Trace", value: secrets[0], enabled: true }],
        },
      ],
    },
  ],
};

async function saves(page: Page): Promise<{ name: string; contents: string }[]> {
  return (await shellCalls(page))
    .filter(([name]) => name === "save_text_file")
    .map(([, args]) => args as { name: string; contents: string });
}

async function expectSecretFreeExport(page: Page) {
  await expect.poll(async () => (await saves(page)).length).toBe(1);
  const [saved] = await saves(page);
  expect(saved.name).toBe("Shop.tolvane.json");
  expect(saved.contents).toContain("zintu-collection");
  expect(saved.contents).toContain("https://shop.test/orders");
  for (const secret of secrets) expect(saved.contents).not.toContain(secret);
  await page.getByRole("status").getByText("File saved.").waitFor();
}

async function openShop() {
  const { page } = await open({
    desktop: true,
    shell: {
      load_workspace: { replyText: JSON.stringify(workspace) },
      save_text_file: { reply: true },
    },
  });
  await page.locator('[data-request-id="r1"]').waitFor();
  return page;
}

describe("collection export", () => {
  it("saves a secret-free export from the tree's menu", async () => {
    const page = await openShop();
    await page.locator(".collection-heading").first().click({ button: "right" });
    await page.getByRole("menuitem", { name: "Export…" }).click();
    await expectSecretFreeExport(page);
  });

  it("saves a secret-free export from the collection settings", async () => {
    const page = await openShop();
    await page.getByRole("button", { name: "Edit Shop collection" }).click();
    const dialog = page.getByRole("dialog", { name: "Collection settings" });
    await dialog.getByRole("button", { name: /Export project/ }).click();
    await expectSecretFreeExport(page);
  });
});
