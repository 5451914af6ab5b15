// The text menu in the built interface: mounted beside the application root, it serves any text
// field of the page, here one added by the test.
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { watchProblems } from "./browser";
import { installFakeShell, instrumentPage, type FakeBehaviour } from "./pageScripts";
import { browserContext, calls, interfaceOrigin, useInterfaceSession } from "./session";

useInterfaceSession();

// The page in Turkish, the language the menu's texts are written in, with the markup added; a field
// "#field" holding "abcdef" gets the focus with "bcd" selected. With `shell`, the page runs in the
// desktop mode against the fake shell answering so.
async function pageWithField(
  html = '<input id="field" value="abcdef">',
  shell?: Record<string, FakeBehaviour>,
) {
  const page = await browserContext().newPage();
  await page.addInitScript(instrumentPage, ["tr-TR"]);
  if (shell) await page.addInitScript(installFakeShell, shell);
  const problems = watchProblems(page);
  await page.goto(`${interfaceOrigin()}/`);
  await page.waitForFunction(() => (document.getElementById("root")?.childElementCount ?? 0) > 0);
  await page.evaluate((markup) => {
    const holder = document.createElement("section");
    holder.innerHTML = markup;
    document.body.append(holder);
    const field = document.getElementById("field") as HTMLInputElement | null;
    field?.focus();
    field?.setSelectionRange(1, 4);
  }, html);
  return { page, problems };
}

const value = (page: Page) =>
  page.evaluate(() => (document.getElementById("field") as HTMLInputElement).value);
const clipboardText = (page: Page) => page.evaluate(() => navigator.clipboard.readText());
const itemLabels = (page: Page) => page.getByRole("menuitem").allTextContents();

async function choose(page: Page, label: string) {
  await page.keyboard.press("Shift+F10");
  await page.getByRole("menuitem", { name: label }).click();
}

describe("text menu", () => {
  beforeAll(async () => {
    await browserContext().grantPermissions(["clipboard-read", "clipboard-write"], {
      origin: interfaceOrigin(),
    });
  });

  it("replaces the platform menu, and opens none on plain text with nothing selected", async () => {
    const { page, problems } = await pageWithField("<p id=plain>Düz metin</p>");
    await page.evaluate(() => {
      window.addEventListener("contextmenu", (event) => {
        (window as unknown as { __prevented: boolean }).__prevented = event.defaultPrevented;
      });
      getSelection()?.removeAllRanges();
    });
    await page.locator("#plain").click({ button: "right" });
    const prevented = await page.evaluate(
      () => (window as unknown as { __prevented: boolean }).__prevented,
    );
    expect(prevented).toBe(true);
    await expect(page.locator('[role="menu"]').count()).resolves.toBe(0);
    expect(problems.pageErrors).toEqual([]);
    await page.close();
  });

  it("pastes over the selection through the editing command, keeping the field's undo", async () => {
    const { page, problems } = await pageWithField();
    await page.evaluate(() => navigator.clipboard.writeText("XY"));
    await page.evaluate(() => {
      const field = document.getElementById("field")!;
      field.addEventListener("input", () => field.setAttribute("data-inputs", "seen"));
    });
    await page.keyboard.press("Shift+F10");
    expect(await itemLabels(page)).toEqual(["Kopyala", "Kes", "Yapıştır", "Tümünü seç"]);
    await page.getByRole("menuitem", { name: "Yapıştır" }).click();
    await expect.poll(() => value(page)).toBe("aXYef");
    await expect(page.locator("#field").getAttribute("data-inputs")).resolves.toBe("seen");
    await page.keyboard.press("Control+Z");
    await expect.poll(() => value(page)).toBe("abcdef");
    expect(problems.consoleErrors).toEqual([]);
    await expect(problems.violations()).resolves.toEqual([]);
    await page.close();
  });

  it("copies and cuts the selected part of the value", async () => {
    const { page } = await pageWithField();
    await choose(page, "Kopyala");
    await expect.poll(() => clipboardText(page)).toBe("bcd");
    expect(await value(page)).toBe("abcdef");

    await page.evaluate(() => navigator.clipboard.writeText(""));
    await page.evaluate(() =>
      (document.getElementById("field") as HTMLInputElement).setSelectionRange(0, 2),
    );
    await choose(page, "Kes");
    await expect.poll(() => value(page)).toBe("cdef");
    expect(await clipboardText(page)).toBe("ab");
    await page.close();
  });

  it("says so when the clipboard holds no text", async () => {
    const { page } = await pageWithField();
    await page.evaluate(() => navigator.clipboard.writeText(""));
    await choose(page, "Yapıştır");
    await expect(page.getByRole("alert").textContent()).resolves.toContain("Panoya erişilemedi.");
    expect(await value(page)).toBe("abcdef");
    await page.close();
  });

  // On the desktop only the desktop's own reader is asked: the engine's would hold the page while
  // a hung program owns the clipboard, and misses text offered only in the classic X formats.
  it.each([
    ["the desktop's text, never asking the engine", "N", "aNef"],
    ["nothing, saying so, when the desktop has no text", null, "abcdef"],
  ] as const)("pastes in the desktop mode %s", async (_, native, expected) => {
    const { page, problems } = await pageWithField(undefined, {
      read_clipboard_text: { reply: native },
    });
    await page.evaluate(() => {
      const clipboard = navigator.clipboard;
      const read = clipboard.readText.bind(clipboard);
      const counted = window as unknown as { __engineReads: number };
      counted.__engineReads = 0;
      clipboard.readText = () => {
        counted.__engineReads += 1;
        return read();
      };
      return clipboard.writeText("XY");
    });
    await choose(page, "Yapıştır");
    // Unchanged, the field waits for the message; changed, the message must not have come.
    const said = expected === "abcdef";
    await expect.poll(() => value(page)).toBe(expected);
    await expect.poll(() => page.getByRole("alert").count()).toBe(said ? 1 : 0);
    if (said) {
      await expect(page.getByRole("alert").textContent()).resolves.toContain("Panoya erişilemedi.");
    }
    expect(await calls(page, "read_clipboard_text")).toHaveLength(1);
    const engineReads = () =>
      page.evaluate(() => (window as unknown as { __engineReads: number }).__engineReads);
    expect(await engineReads()).toBe(0);
    expect(problems.pageErrors).toEqual([]);
    await page.close();
  });

  it("offers neither copy nor cut in a password field", async () => {
    const { page } = await pageWithField('<input id="field" type="password" value="abcdef">');
    await page.keyboard.press("Shift+F10");
    expect(await itemLabels(page)).toEqual(["Yapıştır", "Tümünü seç"]);
    await page.close();
  });
});

describe("text menu without clipboard permission", () => {
  beforeAll(async () => {
    await browserContext().clearPermissions();
  });

  it("says so in a box that stays until closed, and leaves the field as it was", async () => {
    const { page } = await pageWithField();
    await choose(page, "Yapıştır");
    const alert = page.getByRole("alert");
    await expect(alert.textContent()).resolves.toContain(
      "Panoya erişilemedi. Ctrl+C, X veya V kısayolunu kullanabilirsin.",
    );
    expect(await value(page)).toBe("abcdef");
    await alert.getByRole("button", { name: "Kapat" }).click();
    await expect(page.getByRole("alert").count()).resolves.toBe(0);
    await page.close();
  });
});
