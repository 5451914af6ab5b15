// The application frame over the workspace store, in Chromium with a fake desktop shell: autosave
// timing and ordering, failures, the close protocol, the preview's storage and the English texts.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import {
  behave,
  open,
  requestClose,
  shellNames,
  shellTimings,
  useInterfaceSession,
  emitShellEvent,
} from "./session";

useInterfaceSession();

const saves = async (page: Page) =>
  (await shellTimings(page)).filter((timing) => timing.name === "save_workspace");

async function newRequest(page: Page) {
  await page.locator(".sidebar-actions button").first().click();
}

// The first-run document is saved once after the load; tests start from that quiet state.
async function settled(page: Page) {
  await expect.poll(async () => (await saves(page)).filter((save) => save.end).length).toBe(1);
}

describe("autosave", () => {
  it("three edits 100 ms apart give one save about 450 ms after the last", async () => {
    const { page, problems } = await open({ desktop: true });
    await settled(page);
    await page.evaluate(() => {
      const clicks: number[] = [];
      (window as unknown as { __clicks: number[] }).__clicks = clicks;
      document.addEventListener("click", () => clicks.push(performance.now()), true);
    });
    for (let i = 0; i < 3; i += 1) {
      await newRequest(page);
      if (i < 2) await page.waitForTimeout(100);
    }
    const clicks = await page.evaluate(
      () => (window as unknown as { __clicks: number[] }).__clicks,
    );
    await expect.poll(async () => (await saves(page)).length, { timeout: 3000 }).toBeGreaterThan(1);
    await page.waitForTimeout(600);
    const edits = (await saves(page)).slice(1);
    // Each save waits 450 ms after the edit before it, so edits closer together than that share
    // one. A loaded machine may space the clicks further apart than asked: a pause of about 450 ms
    // or more may have let a save through.
    const pauses = clicks.slice(1).filter((at, i) => at - clicks[i] >= 440).length;
    expect(edits.length).toBeGreaterThanOrEqual(1);
    expect(edits.length).toBeLessThanOrEqual(1 + pauses);
    for (const save of edits) {
      const lastBefore = clicks.filter((at) => at <= save.start).at(-1)!;
      expect(save.start - lastBefore).toBeGreaterThanOrEqual(445);
    }
    expect(edits.at(-1)!.start - clicks.at(-1)!).toBeLessThan(1500);
    await expect(problems.violations()).resolves.toEqual([]);
    await page.close();
  });

  it("a save waits for the one in flight", async () => {
    const { page } = await open({ desktop: true });
    await settled(page);
    await behave(page, "save_workspace", { delayMs: 700 });
    await newRequest(page);
    await expect.poll(async () => (await saves(page)).length).toBe(2);
    await newRequest(page);
    await expect.poll(async () => (await saves(page)).length, { timeout: 3000 }).toBe(3);
    await expect.poll(async () => (await saves(page))[2].end, { timeout: 3000 }).toBeDefined();
    const [, first, second] = await saves(page);
    expect(second.start).toBeGreaterThanOrEqual(first.end!);
    expect(await page.locator(".error-banner").count()).toBe(0);
    await page.close();
  });

  it("a failed save shows its message until a later save succeeds", async () => {
    const { page } = await open({ desktop: true });
    await settled(page);
    await behave(page, "save_workspace", { reject: "Disk dolu" });
    await newRequest(page);
    await page.locator(".error-banner", { hasText: "Disk dolu" }).waitFor();
    await behave(page, "save_workspace", {});
    await newRequest(page);
    await expect.poll(() => page.locator(".error-banner").count()).toBe(0);
    await page.close();
  });

  it("after a failed load nothing is saved, not even when closing", async () => {
    const damaged =
      "Proje dosyası bozuk. Ayarlardan önceki yedeği kurtarabilirsiniz; üzerine yazılmadı.";
    const { page } = await open({
      desktop: true,
      shell: { load_workspace: { reject: damaged } },
    });
    await expect(page.locator(".error-banner").textContent()).resolves.toBe(
      "The project file is damaged. You can recover the previous backup in Settings; the file " +
        "was not overwritten. Autosave disabled; the existing file is preserved.",
    );
    await newRequest(page);
    await page.waitForTimeout(700);
    await requestClose(page);
    await expect.poll(() => shellNames(page)).toContain("quit_app");
    expect(await shellNames(page)).not.toContain("save_workspace");
    await page.close();
  });
});

describe("closing", () => {
  it("two quick close requests save once and quit once", async () => {
    const { page } = await open({ desktop: true });
    await settled(page);
    await newRequest(page);
    await requestClose(page);
    await requestClose(page);
    await emitShellEvent(page, "tolvane-save-and-exit");
    await expect.poll(() => shellNames(page)).toContain("quit_app");
    await page.waitForTimeout(300);
    const names = (await shellNames(page)).filter((name) => name !== "set_app_language");
    // Up to the quit: the first-run save, then exactly one save for the three requests.
    expect(names.slice(0, names.indexOf("quit_app") + 1)).toEqual([
      "load_workspace",
      "save_workspace",
      "save_workspace",
      "quit_app",
    ]);
    expect(names.filter((name) => name === "quit_app")).toHaveLength(1);
    await page.close();
  });

  it("a save that fails keeps the window open with the reason, and the next close quits", async () => {
    const { page } = await open({ desktop: true });
    await settled(page);
    await behave(page, "save_workspace", { reject: "Genel değişken tablosu bozuk." });
    await requestClose(page);
    await page
      .locator(".error-banner", {
        hasText: "Could not save before closing: The global variable table is damaged.",
      })
      .waitFor();
    expect(await shellNames(page)).not.toContain("quit_app");
    await behave(page, "save_workspace", {});
    await requestClose(page);
    await expect.poll(() => shellNames(page)).toContain("quit_app");
    await page.close();
  });
});

describe("Browser preview", () => {
  it("keeps its workspace across a reload", async () => {
    const { page } = await open();
    await newRequest(page);
    await expect
      .poll(() =>
        page.evaluate(
          () =>
            JSON.parse(localStorage.getItem("zintu-preview") ?? "null")?.collections[0].requests
              .length,
        ),
      )
      .toBe(2);
    await page.reload();
    await expect(page.getByLabel("Request name", { exact: true }).inputValue()).resolves.toBe(
      "New request",
    );
    await page.close();
  });

  it("answers Clear cookie session with the preview's own message", async () => {
    const { page } = await open();
    await page.getByRole("tab", { name: "Settings", exact: true }).click();
    await page.getByRole("button", { name: "Clear cookie session", exact: true }).click();
    await expect
      .poll(() => page.locator(".toast").textContent())
      .toMatch(/^Real HTTP requests are sent by the desktop app\./);
    await page.close();
  });

  it("shows the incompatible-file message for tampered storage", async () => {
    const { page } = await open();
    await page.waitForFunction(() => localStorage.getItem("zintu-preview") !== null);
    // Tampered as the reloaded page starts, before its scripts: a save of the first page still
    // under way (the first-run document, or one after it) can then no longer overwrite it.
    await page.addInitScript(() =>
      localStorage.setItem(
        "zintu-preview",
        JSON.stringify({ version: 1, activeId: "", collections: ["not a collection"] }),
      ),
    );
    await page.reload();
    await expect(page.locator(".error-banner").textContent()).resolves.toBe(
      "Incompatible workspace file; it was not overwritten. Autosave disabled; the existing file is preserved.",
    );
    await page.close();
  });
});

describe("English", () => {
  it("shows no Turkish text but the deliberate ones", async () => {
    const { page, problems } = await open({ desktop: true });
    await settled(page);
    const texts = async () =>
      page.evaluate(() => {
        const shown = [document.body.innerText];
        for (const element of document.querySelectorAll("[title], [aria-label], [placeholder]")) {
          for (const name of ["title", "aria-label", "placeholder"]) {
            const value = element.getAttribute(name);
            if (value) shown.push(value);
          }
        }
        return shown.join("\n");
      });
    // Turkish letters, and the Turkish words of texts that have none.
    const turkish =
      /[çğıİöşüÇĞÖŞÜ]|\b(Hata|Bekliyor|Getir|Koleksiyon|Parola|anahtar|kopya|bekleme|Harfler|veya|durumu|sekmesini|Ortam|etkin|sil)\b/;
    const check = async (where: string) => {
      const lines = (await texts()).split("\n").filter((line) => turkish.test(line));
      expect(lines, where).toEqual([]);
    };
    await check("frame");
    await page.getByRole("button", { name: "Import", exact: true }).click();
    await check("import dialog");
    await page.getByRole("button", { name: "Import from URL" }).click();
    await check("import from an address");
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Add collection", exact: true }).click();
    await page.locator(".tree-name", { hasText: "Collection 2" }).waitFor();
    await page.getByRole("button", { name: /^\s*Variables\b/ }).click();
    await page.getByRole("dialog", { name: "Variables" }).getByText("{{key}}").waitFor();
    await check("variables dialog");
    await page.keyboard.press("Escape");
    await page.getByRole("tab", { name: "Settings", exact: true }).click();
    await check("request settings");
    await page.keyboard.press("Control+k");
    await page.locator(".command-palette input").waitFor();
    await check("palette");
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Flows", exact: true }).click();
    await page.getByRole("button", { name: "New flow", exact: true }).click();
    await page.getByRole("button", { name: "Add request step", exact: true }).first().click();
    await page.getByLabel("Test 1 enabled", { exact: true }).waitFor();
    await check("flows");
    await page.getByRole("button", { name: "History", exact: true }).click();
    await check("history");
    await expect(problems.violations()).resolves.toEqual([]);
    expect(problems.pageErrors).toEqual([]);
    await page.close();
  });
});

describe("layers", () => {
  it("the palette finds a request by method and name and opens it", async () => {
    const { page, problems } = await open();
    await newRequest(page);
    await page.locator(".search input").focus();
    await page.keyboard.press("Control+k");
    await page.locator(".command-palette input").waitFor();
    await page.keyboard.type("get first");
    await expect(
      page.locator(".command-palette").getByRole("option").allTextContents(),
    ).resolves.toEqual(["My first requestGET · My workspace"]);
    await page.keyboard.press("Enter");
    await expect(page.locator(".command-palette").count()).resolves.toBe(0);
    await expect(page.getByLabel("Request name", { exact: true }).inputValue()).resolves.toBe(
      "My first request",
    );
    // The focus goes back to the field that had it.
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.closest(".search") !== null))
      .toBe(true);
    await expect(problems.violations()).resolves.toEqual([]);
    await page.close();
  });

  it("Escape closes only the innermost layer", async () => {
    const { page } = await open();
    await page.keyboard.press("Control+i");
    await page.getByRole("dialog", { name: "Import" }).waitFor();
    await page.keyboard.press("Control+k");
    await page.locator(".command-palette").waitFor();
    await page.keyboard.press("Escape");
    await expect(page.locator(".command-palette").count()).resolves.toBe(0);
    await expect(page.getByRole("dialog", { name: "Import" }).count()).resolves.toBe(1);
    await page.keyboard.press("Escape");
    await expect(page.getByRole("dialog", { name: "Import" }).count()).resolves.toBe(0);
    await page.close();
  });

  it("a menu opened at the bottom-right corner is moved fully into view", async () => {
    const { page } = await open();
    await page.setViewportSize({ width: 1000, height: 700 });
    // A menu closes on a window resize: let the resize arrive first.
    await page.waitForFunction(
      () => new Promise((done) => requestAnimationFrame(() => done(innerWidth === 1000))),
    );
    // Select the status bar's last words, then open the text menu at the window's corner.
    await page.evaluate(() => {
      const last = document.querySelector(".statusbar")!.lastElementChild!;
      getSelection()!.selectAllChildren(last);
      last.dispatchEvent(
        new MouseEvent("contextmenu", {
          clientX: 995,
          clientY: 695,
          bubbles: true,
          cancelable: true,
        }),
      );
    });
    const menu = page.locator(".tree-context-menu");
    await menu.waitFor({ timeout: 5000 });
    const rect = (await menu.boundingBox())!;
    expect(rect.x + rect.width).toBeLessThanOrEqual(992);
    expect(rect.y + rect.height).toBeLessThanOrEqual(692);
    expect(rect.x).toBeGreaterThanOrEqual(8);
    expect(rect.y).toBeGreaterThanOrEqual(8);
    await page.keyboard.press("Escape");
    await expect(menu.count()).resolves.toBe(0);
    await page.close();
  });
});
