import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { emitShellEvent, open, shellCalls, useInterfaceSession } from "./session";

useInterfaceSession();

const lang = (page: Page) => page.evaluate(() => document.documentElement.lang);
const theme = (page: Page) => page.evaluate(() => document.documentElement.dataset.theme);
async function changeSystemLanguages(page: Page, languages: string[]) {
  await page.evaluate((list) => {
    (window as unknown as { __languages: string[] }).__languages = list;
    window.dispatchEvent(new Event("languagechange"));
  }, languages);
}

describe("the built interface under its content security policy", () => {
  it("boots in the Browser preview with no error, no violation and no failed request", async () => {
    const { page, problems } = await open();
    await expect(page.locator(".statusbar").textContent()).resolves.toContain("Browser preview");
    await expect(page.title()).resolves.toBe("Tolvane — API Workspace");
    expect(await lang(page)).toBe("en");
    const inlineScripts = await page.evaluate(
      () => [...document.scripts].filter((script) => !script.src).length,
    );
    expect(inlineScripts).toBe(0);
    expect(problems.consoleErrors).toEqual([]);
    expect(problems.pageErrors).toEqual([]);
    expect(problems.failedRequests).toEqual([]);
    await expect(problems.violations()).resolves.toEqual([]);
    await page.close();
  });

  it("blocks the interface from reaching the network", async () => {
    const { page, problems } = await open();
    const outcome = await page.evaluate(() =>
      fetch("https://example.com/").then(
        () => "fetched",
        () => "blocked",
      ),
    );
    expect(outcome).toBe("blocked");
    await expect(problems.violations()).resolves.toEqual(["connect-src https://example.com/"]);
    await page.close();
  });

  it("turns off text assistance in a field added after start-up", async () => {
    const { page } = await open();
    const attributes = await page.evaluate(async () => {
      const input = document.createElement("input");
      document.body.append(input);
      await new Promise((resolve) => setTimeout(resolve, 0));
      return [
        "spellcheck",
        "autocorrect",
        "writingsuggestions",
        "autocapitalize",
        "autocomplete",
        "data-gramm",
      ].map((name) => input.getAttribute(name));
    });
    expect(attributes).toEqual(["false", "off", "false", "off", "off", "false"]);
    await page.close();
  });
});

describe("language", () => {
  it("starts in Turkish for a Turkish system and follows a change of the system languages", async () => {
    const { page } = await open({ languages: ["tr-TR", "en-US"] });
    expect(await lang(page)).toBe("tr");
    await expect(page.locator(".statusbar").textContent()).resolves.toContain(
      "Tarayıcı önizlemesi",
    );

    await changeSystemLanguages(page, ["en-GB"]);
    await expect.poll(() => lang(page)).toBe("en");
    await expect(page.locator(".statusbar").textContent()).resolves.toContain("Browser preview");
    await page.close();
  });
});

describe("theme", () => {
  it("follows the system colour scheme at once, writing nothing to the workspace", async () => {
    const { page } = await open();
    const background = () =>
      page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
    await page.emulateMedia({ colorScheme: "dark" });
    await expect.poll(() => theme(page)).toBe("dark");
    expect(await background()).toBe("rgb(17, 18, 22)");

    await page.emulateMedia({ colorScheme: "light" });
    await expect.poll(() => theme(page)).toBe("light");
    expect(await background()).toBe("rgb(247, 248, 251)");
    // The first-run workspace is stored once; the scheme is no preference and is never written.
    const stored = () =>
      page.evaluate(() => JSON.parse(localStorage.getItem("zintu-preview") ?? "null"));
    await expect.poll(stored).not.toBeNull();
    expect((await stored()).preferences).toBeUndefined();
    await page.close();
  });
});

describe("lazily loaded pages", () => {
  it("loads the Flows page with its own style sheet in place before its first render", async () => {
    const { page, problems } = await open({ firstStyleOf: "flows-page" });
    await page.emulateMedia({ colorScheme: "dark" });
    await expect.poll(() => theme(page)).toBe("dark");
    const sheets = () => page.evaluate(() => [...document.styleSheets].length);
    const before = await sheets();
    await page.getByRole("button", { name: "Flows" }).click();
    await page.locator(".flows-page").waitFor();
    expect(await sheets()).toBe(before + 1);
    const first = await page.evaluate(
      () =>
        (window as unknown as { __firstStyle: Record<string, string> }).__firstStyle["flows-page"],
    );
    expect(first).toBe("rgb(23, 24, 29)");
    expect(problems.consoleErrors).toEqual([]);
    await page.close();
  });
});

describe("with a desktop bridge", () => {
  it("sends the language at first render and on change, and delivers both shell events", async () => {
    const { page, problems } = await open({ desktop: true });
    await expect(page.locator(".statusbar").textContent()).resolves.toContain(
      "Desktop connection ready",
    );
    await expect
      .poll(async () => (await shellCalls(page)).map(([name]) => name))
      .toEqual(["load_workspace", "set_app_language", "save_workspace"]);
    const listeners = await page.evaluate(() => {
      const shell = (window as unknown as { __fakeShell: { listenerCount(e: string): number } })
        .__fakeShell;
      return [
        shell.listenerCount("tolvane-open-settings"),
        shell.listenerCount("tolvane-save-and-exit"),
      ];
    });
    expect(listeners).toEqual([1, 1]);

    await changeSystemLanguages(page, ["tr-TR"]);
    await expect
      .poll(async () => (await shellCalls(page)).filter(([name]) => name === "set_app_language"))
      .toEqual([
        ["set_app_language", { language: "en" }],
        ["set_app_language", { language: "tr" }],
      ]);
    expect(await lang(page)).toBe("tr");

    await page.emulateMedia({ colorScheme: "light" });
    await expect.poll(() => theme(page)).toBe("light");

    await emitShellEvent(page, "tolvane-open-settings");
    await page.locator(".settings-page").waitFor();

    await emitShellEvent(page, "tolvane-save-and-exit");
    await expect
      .poll(async () => (await shellCalls(page)).map(([name]) => name))
      .toEqual([
        "load_workspace",
        "set_app_language",
        "save_workspace",
        "set_app_language",
        "save_workspace",
        "quit_app",
      ]);
    expect(problems.consoleErrors).toEqual([]);
    expect(problems.pageErrors).toEqual([]);
    await expect(problems.violations()).resolves.toEqual([]);
    await page.close();
  });
});
