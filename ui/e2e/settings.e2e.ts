// The Settings page as the window opens it, in Chromium with a fake desktop shell: its lazily
// loaded script and style sheet under the content security policy, the focus on its title, its
// layout in narrow windows, the appearance choices applied at once and autosaved, the layout
// reset, and the workspace backup card: a backup saved through the native save dialog, and the
// same file restored into another workspace, which the page reloads onto.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { defaultPreferences } from "../src/core/preferences";
import type { Workspace } from "../src/core/workspace";
import { collection, savedRequest } from "../tests/support/workspaceRecords";
import {
  behave,
  emitShellEvent,
  open,
  release,
  shellCalls,
  useInterfaceSession,
  type OpenOptions,
} from "./session";

useInterfaceSession();

const invalidBackup = "Invalid or unsupported Tolvane backup file.";

// The workspace backed up: ids the restore must keep, non-default panel sizes the reset returns.
const archive: Workspace = {
  version: 1,
  activeId: "arc-r1",
  collections: [
    collection("arc-c1", "Archive", {
      requests: [
        { ...savedRequest("arc-r1", "Old orders"), url: "https://archive.test/orders" },
        savedRequest("arc-r2", "Old users", "POST"),
      ],
    }),
    collection("arc-c2", "Legacy", { requests: [savedRequest("arc-r3", "Ping")] }),
  ],
  tabs: ["arc-r1"],
  preferences: {
    ...defaultPreferences,
    panelLayout: "horizontal",
    sidebarWidth: 300,
    panelHeight: 400,
    requestPaneRatio: 0.7,
  },
};

// The workspace a restore replaces.
const current: Workspace = {
  version: 1,
  activeId: "cur-r1",
  collections: [
    collection("cur-c1", "Shop", {
      requests: [{ ...savedRequest("cur-r1", "Orders"), url: "https://shop.test/orders" }],
    }),
  ],
  tabs: ["cur-r1"],
};

// The shell's workspace file, kept in the tab's session storage so that it outlives a reload:
// every save_workspace writes it (and is logged), load_workspace answers it once it was written.
function keepWorkspaceFile(): void {
  type Shell = {
    invoke(name: string, args: unknown): Promise<unknown>;
    invokeJson(name: string, json: string): Promise<unknown>;
  };
  const shell = (window as unknown as { __TOLVANE_SHELL__: Shell }).__TOLVANE_SHELL__;
  const invoke = shell.invoke;
  const invokeJson = shell.invokeJson;
  shell.invokeJson = (name, json) => {
    const answer = invokeJson(name, json);
    if (name !== "save_workspace") return answer;
    return answer.then((reply) => {
      const text = JSON.stringify((JSON.parse(json) as { workspace: unknown }).workspace);
      sessionStorage.setItem("e2e-file", text);
      const log = JSON.parse(sessionStorage.getItem("e2e-saves") ?? "[]") as string[];
      sessionStorage.setItem("e2e-saves", JSON.stringify([...log, text]));
      return reply;
    });
  };
  shell.invoke = (name, args) => {
    const answer = invoke(name, args);
    const file = sessionStorage.getItem("e2e-file");
    return name === "load_workspace" && file !== null
      ? answer.then(() => JSON.parse(file))
      : answer;
  };
}

async function openOn(
  workspace: Workspace,
  shell: OpenOptions["shell"] = {},
  extra: OpenOptions = {},
) {
  const opened = await open({
    desktop: true,
    shell: { load_workspace: { replyText: JSON.stringify(workspace) }, ...shell },
    initScripts: [keepWorkspaceFile],
    ...extra,
  });
  await opened.page.locator(".request-tree, .collection-heading").first().waitFor();
  return opened;
}

async function argsOf(page: Page, command: string): Promise<Record<string, unknown>[]> {
  return (await shellCalls(page))
    .filter(([name]) => name === command)
    .map(([, args]) => args as Record<string, unknown>);
}

const lastSaved = async (page: Page) =>
  ((await argsOf(page, "save_workspace")).at(-1) as { workspace: Workspace } | undefined)
    ?.workspace;

async function openSettings(page: Page, section?: string) {
  await page.getByRole("button", { name: "Settings", exact: true }).first().click();
  await page.locator(".settings-page").waitFor();
  if (section) await page.getByRole("button", { name: section, exact: true }).click();
}

const backupCard = (page: Page) => page.getByRole("region", { name: "Workspace backup" });
const backupInput = (page: Page) =>
  page.locator('.backup-card input[type=file][aria-label="Backup file"]');

// The backup the card writes for `workspace`, as the save dialog received it.
async function backupOf(workspace: Workspace): Promise<{ name: string; contents: string }> {
  const { page } = await openOn(workspace, { save_text_file: { reply: true } });
  await openSettings(page, "Data and privacy");
  await backupCard(page).getByRole("button", { name: "Back up" }).click();
  await backupCard(page).getByRole("status").getByText("Backup file saved.").waitFor();
  const [saved] = await argsOf(page, "save_text_file");
  await page.close();
  return saved as { name: string; contents: string };
}

// Chooses `contents` in the card's file chooser of a page opened on `current`.
async function chooseBackup(page: Page, contents: string) {
  await openSettings(page, "Data and privacy");
  await backupInput(page).setInputFiles({
    name: "chosen.json",
    mimeType: "application/json",
    buffer: Buffer.from(contents),
  });
}

// A mark on the document, which a reload drops.
const markDocument = (page: Page) =>
  page.evaluate(() => ((window as unknown as { __marked: boolean }).__marked = true));
const isMarked = (page: Page) =>
  page.evaluate(() => (window as unknown as { __marked?: boolean }).__marked === true);

const restoreConfirmation = (page: Page) =>
  page.getByRole("alertdialog", { name: "Confirm backup file restoration" });

describe("opening Settings", () => {
  it("loads its own script and style sheet under the policy and focuses the title", async () => {
    const scripts: string[] = [];
    const { page, problems } = await openOn(current, {}, { firstStyleOf: "settings-page" });
    page.on("request", (request) => scripts.push(new URL(request.url()).pathname));
    await page.emulateMedia({ colorScheme: "dark" });
    await openSettings(page);
    expect(scripts.some((path) => /\/assets\/SettingsPage-[^/]+\.js$/.test(path))).toBe(true);
    expect(scripts.some((path) => /\/assets\/SettingsPage-[^/]+\.css$/.test(path))).toBe(true);
    const first = await page.evaluate(
      () =>
        (window as unknown as { __firstStyle: Record<string, string> }).__firstStyle[
          "settings-page"
        ],
    );
    expect(first).toBe("rgb(23, 24, 29)");
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.outerHTML ?? ""))
      .toMatch(/^<h1[^>]*>Settings<\/h1>$/);
    await expect(problems.violations()).resolves.toEqual([]);
    expect(problems.consoleErrors).toEqual([]);
    expect(problems.pageErrors).toEqual([]);
    expect(problems.failedRequests).toEqual([]);
    await page.close();
  });

  it("opens from the shell's event with the focus on the title", async () => {
    const { page, problems } = await openOn(current);
    await emitShellEvent(page, "tolvane-open-settings");
    await page.locator(".settings-page").waitFor();
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.textContent))
      .toBe("Settings");
    // The section chosen stays chosen when Settings is left and opened again.
    await page.getByRole("button", { name: "Data and privacy", exact: true }).click();
    await page.locator(".settings-back").click();
    await page.locator(".settings-page").waitFor({ state: "detached" });
    await emitShellEvent(page, "tolvane-open-settings");
    await backupCard(page).waitFor();
    await expect(
      page
        .getByRole("button", { name: "Data and privacy", exact: true })
        .getAttribute("aria-current"),
    ).resolves.toBe("page");
    await expect(problems.violations()).resolves.toEqual([]);
    await page.close();
  });
});

describe("narrow windows", () => {
  const boxOf = async (page: Page, selector: string) =>
    (await page.locator(selector).first().boundingBox())!;

  it("drops the navigation into a bar above the content below 1,200 px", async () => {
    const { page } = await openOn(current);
    await page.setViewportSize({ width: 1300, height: 800 });
    await openSettings(page);
    const wide = [await boxOf(page, ".settings-nav"), await boxOf(page, ".settings-content")];
    expect(wide[0].x + wide[0].width).toBeLessThanOrEqual(wide[1].x);

    await page.setViewportSize({ width: 1100, height: 700 });
    const [nav, content] = [
      await boxOf(page, ".settings-nav"),
      await boxOf(page, ".settings-content"),
    ];
    expect(nav.y + nav.height).toBeLessThanOrEqual(content.y);
    const tops = await page
      .locator(".settings-nav button")
      .evaluateAll((buttons) => buttons.map((b) => Math.round(b.getBoundingClientRect().top)));
    expect(tops).toHaveLength(5);
    expect(new Set(tops).size).toBe(1);
    await page.close();
  });

  it("stacks its rows below 1,000 px and keeps every section reachable", async () => {
    const { page } = await openOn(current);
    await page.setViewportSize({ width: 900, height: 600 });
    await openSettings(page);
    const lefts = await page
      .getByRole("radiogroup", { name: "App theme" })
      .locator("label")
      .evaluateAll((cards) => cards.map((c) => Math.round(c.getBoundingClientRect().left)));
    expect(new Set(lefts).size).toBe(1);
    const overflow = await page
      .locator(".settings-page")
      .evaluate((element) => element.scrollWidth - element.clientWidth);
    expect(overflow).toBeLessThanOrEqual(0);

    await page.getByRole("button", { name: "Data and privacy", exact: true }).click();
    const backUp = backupCard(page).getByRole("button", { name: "Back up" });
    await backUp.scrollIntoViewIfNeeded();
    await expect(backUp.isVisible()).resolves.toBe(true);
    await page.getByRole("button", { name: "About", exact: true }).click();
    await page.getByText("Desktop app").waitFor();
    await page.close();
  });
});

describe("appearance", () => {
  it("switches the language at once and autosaves the choice", async () => {
    const { page } = await openOn(current);
    await openSettings(page);
    const options = page.getByLabel("App language").locator("option");
    await expect(options.allTextContents()).resolves.toEqual(["System", "Türkçe", "English"]);
    await page.getByLabel("App language").selectOption("tr");
    await page.getByRole("heading", { name: "Ayarlar", exact: true }).waitFor();
    await page.getByRole("button", { name: "Görünüm", exact: true }).waitFor();
    await expect.poll(async () => (await lastSaved(page))?.preferences?.language).toBe("tr");
    expect(await argsOf(page, "set_app_language")).toContainEqual({ language: "tr" });

    await page.getByLabel("Uygulama dili").selectOption("en");
    await page.getByRole("heading", { name: "Settings", exact: true }).waitFor();
    await expect.poll(async () => (await lastSaved(page))?.preferences?.language).toBe("en");
    await page.close();
  });

  it("sets the document's theme from the theme choice and autosaves it", async () => {
    const { page } = await openOn(current);
    await page.emulateMedia({ colorScheme: "dark" });
    await openSettings(page);
    const themes = page.getByRole("radiogroup", { name: "App theme" });
    const theme = () => page.evaluate(() => document.documentElement.dataset.theme);
    await themes.locator("label", { hasText: "Light" }).click();
    await expect.poll(theme).toBe("light");
    await expect.poll(async () => (await lastSaved(page))?.preferences?.theme).toBe("light");
    await expect
      .poll(() => page.locator(".settings-heading").getByRole("status").textContent())
      .toBe("Saved");
    await themes.locator("label", { hasText: "System" }).click();
    await expect.poll(theme).toBe("dark");
    await page.close();
  });

  it("resets the three panel sizes and says so", async () => {
    const { page } = await openOn(archive);
    await expect(page.locator(".app").getAttribute("style")).resolves.toContain("300px");
    await openSettings(page);
    await page.getByRole("button", { name: "Reset layout" }).click();
    await page.getByText("Panel layout reset.").waitFor();
    await expect
      .poll(async () => {
        const { sidebarWidth, panelHeight, requestPaneRatio } =
          (await lastSaved(page))?.preferences ?? {};
        return [sidebarWidth, panelHeight, requestPaneRatio];
      })
      .toEqual([260, 190, 0.5]);
    const { sidebarMode, panelLayout } = (await lastSaved(page))?.preferences ?? {};
    expect([sidebarMode, panelLayout]).toEqual(["pinned", "horizontal"]);
    await expect(page.locator(".app").getAttribute("style")).resolves.toContain("260px");
    await page.close();
  });
});

describe("workspace backup", () => {
  it("checks the workspace natively, then saves the backup through the save dialog", async () => {
    const { page } = await openOn(archive, { save_text_file: { reply: true } });
    await openSettings(page, "Data and privacy");
    await backupCard(page).getByRole("button", { name: "Back up" }).click();
    await backupCard(page).getByText("Backup file saved.").waitFor();
    const names = (await shellCalls(page)).map(([name]) => name);
    const checked = names.indexOf("validate_workspace");
    expect(checked).toBeGreaterThanOrEqual(0);
    expect(names.indexOf("save_text_file")).toBeGreaterThan(checked);
    const [saved] = (await argsOf(page, "save_text_file")) as { name: string; contents: string }[];
    expect(saved.name).toMatch(/^tolvane-backup-\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d-\d{3}Z\.json$/);
    const document = JSON.parse(saved.contents) as { format: string; workspace: Workspace };
    expect(document.format).toBe("tolvane-workspace-backup");
    expect(document.workspace.collections.map((c) => c.id)).toEqual(["arc-c1", "arc-c2"]);
    await page.close();
  });

  it("says nothing when the save dialog is cancelled", async () => {
    const { page } = await openOn(archive, { save_text_file: { reply: false } });
    await openSettings(page, "Data and privacy");
    await backupCard(page).getByRole("button", { name: "Back up" }).click();
    await expect.poll(async () => (await argsOf(page, "save_text_file")).length).toBe(1);
    await expect
      .poll(() => backupCard(page).getByRole("button", { name: "Back up" }).isDisabled())
      .toBe(false);
    await expect(backupCard(page).locator(".backup-status, [role=alert]").count()).resolves.toBe(0);
    await page.close();
  });

  it("shows the native check's refusal and writes nothing", async () => {
    const refusal = "Çalışma alanı doğrulanamadı: istek kimliği tekrar ediyor.";
    const { page } = await openOn(archive, { validate_workspace: { reject: refusal } });
    await openSettings(page, "Data and privacy");
    await backupCard(page).getByRole("button", { name: "Back up" }).click();
    await expect(backupCard(page).getByRole("alert").textContent()).resolves.toBe(refusal);
    expect(await argsOf(page, "save_text_file")).toEqual([]);
    await page.close();
  });

  it("restores a saved backup after the confirmation and reloads onto it", async () => {
    const backup = await backupOf(archive);
    const { page, problems } = await openOn(current);
    await chooseBackup(page, backup.contents);
    const confirmation = restoreConfirmation(page);
    await confirmation.getByText("2 collections, 3 requests, 0 flows").waitFor();
    await markDocument(page);
    await confirmation.getByRole("button", { name: "Restore backup" }).click();

    await expect.poll(() => isMarked(page)).toBe(false);
    await page.locator('[data-request-id="arc-r1"]').waitFor();
    await expect(page.locator('[data-request-id="cur-r1"]').count()).resolves.toBe(0);
    const saves = await page.evaluate(
      () => JSON.parse(sessionStorage.getItem("e2e-saves") ?? "[]") as string[],
    );
    const restored = saves.map((text) => JSON.parse(text) as Workspace);
    expect(restored).toContainEqual(JSON.parse(backup.contents).workspace);
    expect(problems.pageErrors).toEqual([]);
    await page.close();
  });

  it.each([
    ["a collection export", JSON.stringify({ format: "zintu-collection", version: 1 })],
    ["text that is no JSON", "not a backup"],
    [
      "a backup whose request lacks its folder",
      JSON.stringify({
        format: "tolvane-workspace-backup",
        version: 1,
        createdAt: "2026-12-15T03:30:10.123Z",
        workspace: {
          ...current,
          collections: [
            { ...current.collections[0], requests: [{ id: "x", name: "x", method: "GET" }] },
          ],
        },
      }),
    ],
  ])("refuses %s with its message and asks nothing", async (_, text) => {
    const { page } = await openOn(current);
    await chooseBackup(page, text);
    await expect(backupCard(page).getByRole("alert").textContent()).resolves.toBe(invalidBackup);
    await expect(page.getByRole("alertdialog").count()).resolves.toBe(0);
    expect(await argsOf(page, "validate_workspace")).toEqual([]);
    await page.close();
  });

  it("shows the native check's refusal of a chosen backup and asks nothing", async () => {
    const refusal = "Çalışma alanı doğrulanamadı: koleksiyon kimliği tekrar ediyor.";
    const backup = await backupOf(archive);
    const { page } = await openOn(current, { validate_workspace: { reject: refusal } });
    await chooseBackup(page, backup.contents);
    await expect(backupCard(page).getByRole("alert").textContent()).resolves.toBe(refusal);
    await expect(restoreConfirmation(page).count()).resolves.toBe(0);
    await page.close();
  });

  it("holds every button of the card while the restore's save runs", async () => {
    const backup = await backupOf(archive);
    const { page } = await openOn(current);
    await chooseBackup(page, backup.contents);
    await behave(page, "save_workspace", { held: true });
    await restoreConfirmation(page).getByRole("button", { name: "Restore backup" }).click();
    await backupCard(page).getByRole("img", { name: "Processing…" }).waitFor();
    for (const name of ["Back up", "Restore from backup file…", "Cancel", "Restore backup"]) {
      const button = backupCard(page).getByRole("button", { name, exact: true });
      await expect(button.isDisabled()).resolves.toBe(true);
    }
    await release(page, "save_workspace");
    await page.locator('[data-request-id="arc-r1"]').waitFor();
    await page.close();
  });

  it("keeps the current workspace when the restore's save fails, and says why", async () => {
    const failure = "Çalışma alanı kaydedilemedi: disk dolu.";
    const backup = await backupOf(archive);
    const { page } = await openOn(current);
    await chooseBackup(page, backup.contents);
    await behave(page, "save_workspace", { reject: failure });
    await markDocument(page);
    await restoreConfirmation(page).getByRole("button", { name: "Restore backup" }).click();
    await expect(backupCard(page).getByRole("alert").textContent()).resolves.toBe(failure);
    await page.locator(".main > .error-banner", { hasText: failure }).waitFor();
    await expect(page.locator('[data-request-id="cur-r1"]').count()).resolves.toBe(1);
    await expect(page.locator('[data-request-id="arc-r1"]').count()).resolves.toBe(0);
    await expect(isMarked(page)).resolves.toBe(true);
    await page.close();
  });

  it("disables both buttons while a request is being sent", async () => {
    const { page } = await openOn(current, { send_request: { held: true } });
    await page.getByRole("button", { name: /^Send/ }).click();
    await expect.poll(async () => (await argsOf(page, "send_request")).length).toBe(1);
    await openSettings(page, "Data and privacy");
    const buttons = [
      backupCard(page).getByRole("button", { name: "Back up" }),
      backupCard(page).getByRole("button", { name: "Restore from backup file…" }),
    ];
    for (const button of buttons) await expect(button.isDisabled()).resolves.toBe(true);
    await release(page, "send_request");
    for (const button of buttons) await expect.poll(() => button.isDisabled()).toBe(false);
    await page.close();
  });
});
