// The environment editor and the collection settings inside the frame's dialogs, in Chromium with
// a fake desktop shell whose credential store is a map: one store write per lock press, and
// writes that answer after the store's wait land where they started, or nowhere when that place
// is gone, without undoing what was edited meanwhile; and the collection settings of a collection
// that a recovered backup lacks.
//
// The dialogs are opened the way a user opens them: the variables dialog through the request
// panel's " Variables" button, the collection settings through the tree's "Edit {0} collection"
// button.
import type { Locator, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { Workspace } from "../src/core/workspace";
import { collection, savedRequest } from "../tests/support/workspaceRecords";
import {
  calls,
  lastSaved,
  open,
  release,
  shellSecrets,
  shellTimings,
  useInterfaceSession,
} from "./session";

useInterfaceSession();

const store = { store: true };
const heldStore = { store: true, held: true };

// The first-run document is saved once after the load; tests start from that quiet state.
async function settled(page: Page) {
  await expect.poll(async () => (await lastSaved(page)) !== undefined).toBe(true);
}

async function answered(page: Page, name: string) {
  await expect
    .poll(async () => (await shellTimings(page)).some((t) => t.name === name && t.end))
    .toBe(true);
}

async function openVariables(page: Page): Promise<Locator> {
  await page.getByRole("button", { name: /^\s*Variables\b/ }).click();
  return page.getByRole("dialog", { name: "Variables" });
}

async function openCollectionSettings(page: Page): Promise<Locator> {
  await page.getByRole("button", { name: "Edit My workspace collection" }).click();
  return page.getByRole("dialog", { name: "Collection settings" });
}

async function addVariable(dialog: Locator, key: string, value: string) {
  await dialog.getByRole("button", { name: "Add variable" }).click();
  await dialog.getByLabel("Variable name", { exact: true }).last().fill(key);
  await dialog.getByLabel(`${key} value`, { exact: true }).fill(value);
}

const lockOf = (dialog: Locator) =>
  dialog.getByRole("button", { name: "Move value to secure storage" });

describe("the lock button", () => {
  it("moves a value with exactly one store write; the saved document holds only the reference", async () => {
    const { page, problems } = await open({
      desktop: true,
      shell: { set_secret: store, get_secret: store },
    });
    await settled(page);
    const dialog = await openVariables(page);
    await addVariable(dialog, "token", "s3cret-valu3");
    await lockOf(dialog).dblclick();
    await dialog.getByRole("button", { name: "Update secret" }).waitFor();
    const writes = await calls(page, "set_secret");
    expect(writes).toEqual([
      { reference: expect.stringMatching(/^zintu\.var\.[0-9a-f-]{36}$/), value: "s3cret-valu3" },
    ]);
    const reference = writes[0].reference as string;
    expect(await shellSecrets(page)).toEqual({ [reference]: "s3cret-valu3" });
    await expect
      .poll(async () => (await lastSaved(page))?.collections[0].variables)
      .toEqual([
        { id: expect.any(String), key: "token", value: "", enabled: true, secretRef: reference },
      ]);
    expect(JSON.stringify(await lastSaved(page))).not.toContain("s3cret-valu3");
    await expect(problems.violations()).resolves.toEqual([]);
    await page.close();
  });
});

// A new environment "Dev" with the variable token, whose lock was pressed; the store holds the
// write back until released.
async function lockInNewEnvironment(): Promise<{ page: Page; dialog: Locator }> {
  const { page } = await open({ desktop: true, shell: { set_secret: heldStore } });
  await settled(page);
  const dialog = await openVariables(page);
  await dialog.getByLabel("New environment name").fill("Dev");
  await dialog.getByRole("button", { name: "Add environment" }).click();
  await addVariable(dialog, "token", "v4lue");
  await lockOf(dialog).click();
  await expect.poll(async () => (await calls(page, "set_secret")).length).toBe(1);
  return { page, dialog };
}

describe("a store write answered after a wait", () => {
  it("does not bring back an environment removed meanwhile", async () => {
    const { page, dialog } = await lockInNewEnvironment();
    page.once("dialog", (confirm) => void confirm.accept());
    await dialog.getByRole("button", { name: "Remove environment" }).click();
    const scope = dialog.getByLabel("Variable scope");
    await expect.poll(() => scope.inputValue()).toBe("collection");
    await release(page, "set_secret");
    await answered(page, "set_secret");
    // A later edit: its save carries whatever the answer wrote.
    await scope.selectOption("global");
    await addVariable(dialog, "marker", "m");
    await expect.poll(async () => (await lastSaved(page))?.variables?.length).toBe(1);
    const collection = (await lastSaved(page))!.collections[0];
    expect(collection.environments).toEqual([]);
    expect(collection).not.toHaveProperty("activeEnvironmentId");
    expect(collection.variables).toEqual([]);
    await page.close();
  });

  it("keeps the edits made meanwhile", async () => {
    const { page, dialog } = await lockInNewEnvironment();
    await dialog.getByLabel("Variable name", { exact: true }).fill("api_token");
    await dialog.getByLabel("Environment name", { exact: true }).fill("Development");
    await release(page, "set_secret");
    const [{ reference }] = await calls(page, "set_secret");
    await expect
      .poll(async () => (await lastSaved(page))?.collections[0].environments)
      .toEqual([
        {
          id: expect.any(String),
          name: "Development",
          variables: [
            {
              id: expect.any(String),
              key: "api_token",
              value: "",
              enabled: true,
              secretRef: reference,
            },
          ],
        },
      ]);
    await page.close();
  });

  it("saves a folder's authentication into that folder after the dialog moved to another", async () => {
    const { page } = await open({ desktop: true, shell: { set_secret: heldStore } });
    await settled(page);
    const dialog = await openCollectionSettings(page);
    for (const path of ["A", "B"]) {
      await dialog.getByLabel("New folder path").fill(path);
      await dialog.getByRole("button", { name: "Add folder" }).click();
    }
    const scope = dialog.getByLabel("Folder scope");
    await scope.selectOption("A");
    await dialog.getByLabel("Auth type").selectOption("bearer");
    await dialog.getByLabel("Bearer token").fill("t0ken-x");
    await dialog.getByRole("button", { name: "Save auth settings" }).click();
    await expect.poll(async () => (await calls(page, "set_secret")).length).toBe(1);
    await scope.selectOption("B");
    await release(page, "set_secret");
    const reference = (await calls(page, "set_secret"))[0].reference as string;
    await expect
      .poll(async () => (await lastSaved(page))?.collections[0].folders)
      .toEqual([
        {
          path: "A",
          variables: [],
          auth: { type: "bearer", location: "header", credentialRef: reference },
        },
        { path: "B", variables: [] },
      ]);
    expect(await shellSecrets(page)).toEqual({ [reference]: '{"token":"t0ken-x"}' });
    expect(await dialog.getByLabel("Auth type").inputValue()).toBe("inherit");
    await page.close();
  });
});

describe("the collection settings of a collection that is gone", () => {
  it("show the active collection at its root once a recovered backup lacks their own", async () => {
    const shop = collection("c1", "Shop", { requests: [savedRequest("a", "Orders")] });
    const billing = collection("c2", "Billing", {
      requests: [savedRequest("b", "Invoices")],
      folders: [{ path: "Admin", variables: [] }],
    });
    const loaded: Workspace = {
      version: 1,
      activeId: "a",
      collections: [shop, billing],
      tabs: ["a"],
    };
    const { page } = await open({
      desktop: true,
      shell: {
        load_workspace: { reply: loaded },
        recover_workspace: { reply: { ...loaded, collections: [shop] } },
      },
    });
    await page.getByRole("button", { name: "Edit Billing collection" }).click();
    const dialog = page.getByRole("dialog", { name: "Collection settings" });
    const name = dialog.getByLabel("Collection name", { exact: true });
    await dialog.getByLabel("Folder scope").selectOption("Admin");
    await expect(name.inputValue()).resolves.toBe("Billing");

    await page.keyboard.press("Control+,");
    await page.getByRole("button", { name: "Data and privacy", exact: true }).click();
    await page.getByRole("button", { name: "Recover previous backup…" }).click();
    await page.getByRole("button", { name: "Restore backup", exact: true }).click();
    await page.getByText("Previous backup recovered.").waitFor();
    await page.getByRole("button", { name: "Back to workspace" }).first().click();

    await expect.poll(() => name.inputValue()).toBe("Shop");
    await expect(dialog.getByLabel("Folder scope").inputValue()).resolves.toBe("");
    await name.fill("Shop 2");
    await expect
      .poll(async () => (await lastSaved(page))?.collections.map((c) => c.name))
      .toEqual(["Shop 2"]);
    await page.close();
  });
});
