// The import dialog in Chromium with a fake desktop shell whose credential store is a map: the
// ways in (Ctrl+I, the top bar, the sidebar card), the text, file and address sources, the preview,
// and the confirm step that moves secrets to the store and asks the native check before the
// collection joins the workspace; and YAML read by the import's worker, in the window and in the
// Browser preview, under the content security policy.
import { readFileSync } from "node:fs";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { stringify } from "yaml";
import {
  behave,
  lastSaved,
  open,
  release,
  shellNames,
  shellSecrets,
  useInterfaceSession,
} from "./session";

useInterfaceSession();

const store = { store: true };
const curl = "curl https://api.example.com/users -H 'X-Api-Key: k-123' -H 'Accept: */*'";

async function openDialog(page: Page) {
  await expect.poll(async () => (await lastSaved(page)) !== undefined).toBe(true);
  await page.keyboard.press("Control+i");
  const dialog = page.getByRole("dialog", { name: "Import" });
  await dialog.waitFor();
  return dialog;
}

describe("the import dialog", () => {
  it("imports pasted cURL with its secret header moved to the store before the workspace check", async () => {
    const { page, problems } = await open({
      desktop: true,
      shell: { set_secret: store, get_secret: store },
    });
    const dialog = await openDialog(page);
    await dialog.getByLabel("Content to import").fill(curl);
    await dialog.getByRole("button", { name: "Inspect content" }).click();
    await expect.poll(() => dialog.locator(".import-preview").innerText()).toContain("cURL");
    await dialog.getByRole("button", { name: "1 request to import" }).click();
    await page.getByText("Imported 1 request").waitFor();
    expect(await dialog.isVisible()).toBe(false);

    const names = await shellNames(page);
    expect(names.indexOf("set_secret")).toBeLessThan(names.indexOf("validate_workspace"));
    await expect.poll(async () => (await lastSaved(page))?.collections.length).toBe(2);
    const workspace = (await lastSaved(page))!;
    const imported = workspace.collections[1];
    expect(workspace.activeId).toBe(imported.requests[0].id);
    const [variable] = imported.variables;
    expect(variable).toMatchObject({ value: "", enabled: true });
    expect(variable.key).toMatch(/^import_secret_/);
    expect(imported.requests[0].headers.map((h) => [h.key, h.value])).toEqual([
      ["X-Api-Key", `{{${variable.key}}}`],
      ["Accept", "*/*"],
    ]);
    expect(await shellSecrets(page)).toEqual({ [variable.secretRef!]: "k-123" });
    expect(JSON.stringify(workspace)).not.toContain("k-123");
    expect(problems.pageErrors).toEqual([]);
    expect(await problems.violations()).toEqual([]);
  });

  it.each([
    [
      "the native check refuses the result",
      { set_secret: store, validate_workspace: { reject: "Akış listesi bozuk." } },
      "Collection not added: The flow list is damaged.",
    ],
    [
      "the credential store cannot be reached",
      { set_secret: { reject: "Sistem güvenli deposuna erişilemedi." } },
      "Collection not added: Could not reach the system credential store.",
    ],
  ])("adds nothing and keeps the preview when %s, saying why in English", async (_, shell, why) => {
    const { page } = await open({ desktop: true, shell });
    const dialog = await openDialog(page);
    await dialog.getByLabel("Content to import").fill(curl);
    await dialog.getByRole("button", { name: "Inspect content" }).click();
    await dialog.getByRole("button", { name: "1 request to import" }).click();
    expect(await dialog.getByRole("alert").innerText()).toBe(why);
    expect(await dialog.getByRole("button", { name: "1 request to import" }).isEnabled()).toBe(
      true,
    );
    expect((await lastSaved(page))?.collections).toHaveLength(1);
  });

  it("reads a chosen file, names the collection after it, and refuses a dropped one over 20 MB before reading", async () => {
    const { page } = await open({ desktop: true });
    const dialog = await openDialog(page);
    const chooser = dialog.locator('input[type="file"]');
    await chooser.setInputFiles({
      name: "users.txt",
      mimeType: "text/plain",
      buffer: Buffer.from(curl),
    });
    await expect.poll(() => dialog.locator(".import-preview strong").innerText()).toBe("users");
    expect(await dialog.getByLabel("Content to import").inputValue()).toBe(curl);

    // Dropped rather than chosen: the file is made in the page, so 20 MB need not cross the wire.
    await dialog.locator(".import-drop").evaluate((zone) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(20_000_001)], "big.json"));
      zone.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
    });
    await dialog.getByText("File exceeds the 20 MB limit.").waitFor();
    expect(await dialog.getByLabel("Content to import").inputValue()).toBe(curl);
    expect(await dialog.locator(".import-preview").count()).toBe(0);
  });

  it("drops the reply of a download the dialog was closed during, and uses the next one", async () => {
    const { page } = await open({
      desktop: true,
      shell: {
        fetch_import_document: {
          held: true,
          reply: { text: "curl https://late.example/", filename: "late.txt" },
        },
      },
    });
    let dialog = await openDialog(page);
    await dialog.getByRole("button", { name: /Import from URL/ }).click();
    await dialog.getByLabel("Import URL").fill("https://example.com/late.txt");
    await dialog.getByLabel("Import URL").press("Enter");
    await dialog.getByRole("button", { name: "Downloading…" }).first().waitFor();
    await page.keyboard.press("Escape");
    await behave(page, "fetch_import_document", {
      reply: { text: "curl https://api.example.com/fresh", filename: "fresh.txt" },
    });
    await release(page, "fetch_import_document");
    dialog = await openDialog(page);
    expect(await dialog.locator(".import-preview").count()).toBe(0);
    await dialog.getByRole("button", { name: "Fetch" }).click();
    await expect.poll(() => dialog.locator(".import-preview strong").innerText()).toBe("fresh");
    await dialog.getByRole("button", { name: /File \/ Text/ }).click();
    expect(await dialog.getByLabel("Content to import").inputValue()).toBe(
      "curl https://api.example.com/fresh",
    );
  });

  it("opens from the sidebar card, which can be dismissed for good", async () => {
    const { page } = await open({ desktop: true });
    await page.getByRole("button", { name: /Pick up where you left off/ }).click();
    await page.getByRole("dialog", { name: "Import" }).waitFor();
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Never show this import tip again" }).click();
    expect(await page.locator(".import-card").count()).toBe(0);
    await expect
      .poll(async () => (await lastSaved(page))?.preferences?.importHintDismissed)
      .toBe(true);
  });

  it("imports a Postman 2.0 collection another tool wrote, its basic and bearer secrets moved to the store", async () => {
    const { page } = await open({ desktop: true, shell: { set_secret: store, get_secret: store } });
    const dialog = await openDialog(page);
    await dialog
      .locator('input[type="file"]')
      .setInputFiles(recorded("postman-collection-transformer/examples/v2.0.0/helpers.json"));
    await expect
      .poll(() => dialog.locator(".import-preview").innerText())
      .toContain("5 requests · Postman Collection");
    await dialog.getByRole("button", { name: "5 requests to import" }).click();
    await page.getByText("Imported 5 requests").waitFor();

    await expect.poll(async () => (await lastSaved(page))?.collections.length).toBe(2);
    const imported = (await lastSaved(page))!.collections[1];
    const stored = await shellSecrets(page);
    const authOf = (name: string) =>
      imported.requests.find((request) => request.name === name)?.auth;
    expect(JSON.parse(stored[authOf("basicAuth")!.credentialRef!])).toEqual({
      username: "abhijit",
      password: "kane",
    });
    expect(JSON.parse(stored[authOf("test bearer auth success")!.credentialRef!])).toEqual({
      token: "wkjehbxoqnunc2k3",
    });
    const text = JSON.stringify(imported);
    for (const secret of ["kane", "wkjehbxoqnunc2k3"]) expect(text).not.toContain(secret);
  });

  it("imports an OpenAPI description another tool wrote into tag folders with its base address", async () => {
    const { page } = await open({ desktop: true });
    const dialog = await openDialog(page);
    await dialog
      .locator('input[type="file"]')
      .setInputFiles(recorded("@readme/oas-examples/3.0/json/petstore.json"));
    await expect
      .poll(() => dialog.locator(".import-preview").innerText())
      .toContain("20 requests · OpenAPI");
    await dialog.getByRole("button", { name: "20 requests to import" }).click();
    await expect.poll(async () => (await lastSaved(page))?.collections.length).toBe(2);
    const imported = (await lastSaved(page))!.collections[1];
    expect(imported.name).toBe("Swagger Petstore");
    expect(new Set(imported.requests.map((request) => request.folder))).toEqual(
      new Set(["pet", "store", "user"]),
    );
    expect(imported.variables.map((row) => row.key)).toContain("base_url");
  });
});

describe("YAML read by the import's worker", () => {
  // Another tool's description written out as YAML, with a description long enough that the file
  // is held instead of shown.
  const description = JSON.parse(
    recorded("@readme/oas-examples/3.0/json/petstore.json").buffer.toString(),
  );
  const longYaml = stringify({
    ...description,
    info: { ...description.info, description: "d".repeat(300_000) },
  });
  const shortYaml = stringify({ ...description, paths: { "/pet": description.paths["/pet"] } });
  const savedCollections = (page: Page, desktop: boolean) =>
    desktop
      ? lastSaved(page).then((saved) => saved?.collections.length)
      : page.evaluate(
          () => JSON.parse(localStorage.getItem("zintu-preview") ?? "null")?.collections.length,
        );

  it.each([
    ["in the window", true],
    ["in the Browser preview", false],
  ])("imports a file too long to show, and pasted text after it, %s", async (_, desktop) => {
    const { page, problems } = await open({ desktop });
    if (desktop) await expect.poll(async () => (await lastSaved(page)) !== undefined).toBe(true);
    await page.keyboard.press("Control+i");
    const dialog = page.getByRole("dialog", { name: "Import" });
    await dialog.locator('input[type="file"]').setInputFiles({
      name: "petstore.yaml",
      mimeType: "application/yaml",
      buffer: Buffer.from(longYaml),
    });
    await expect
      .poll(() => dialog.locator(".import-preview").innerText())
      .toContain("20 requests · OpenAPI");
    expect(await dialog.getByRole("group", { name: "Content to import" }).innerText()).toContain(
      "This text is too long to show here",
    );
    expect(await dialog.locator("textarea").count()).toBe(0);
    await dialog.getByRole("button", { name: "20 requests to import" }).click();
    await expect.poll(() => savedCollections(page, desktop)).toBe(2);

    await page.keyboard.press("Control+i");
    await dialog.getByLabel("Content to import").fill(shortYaml);
    await dialog.getByRole("button", { name: "Inspect content" }).click();
    await dialog.getByRole("button", { name: "2 requests to import" }).click();
    await expect.poll(() => savedCollections(page, desktop)).toBe(3);
    expect(await problems.violations()).toEqual([]);
    expect(problems.pageErrors).toEqual([]);
  });
});

// A file of the pinned test data of other tools, as the file chooser hands it over.
function recorded(path: string) {
  const file = new URL(`../node_modules/${path}`, import.meta.url);
  return {
    name: path.split("/").at(-1)!,
    mimeType: "application/json",
    buffer: readFileSync(file),
  };
}
