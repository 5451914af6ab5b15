// The frame's parts are drawn again only when what they show changes. What must still reach
// them: a change of the interface language (texts and grouped numbers) in the tree, the Variables
// dialog and the Flows page, shown or hidden; and an edit made in a dialog, shown at once wherever
// its data appears.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { Flow } from "../src/core/flowRecords";
import { flow, openFlows, request, workspaceOf } from "./flowPages";
import { useInterfaceSession } from "./session";

useInterfaceSession();

const requests = Array.from({ length: 1000 }, (_, index) => request(`r${index}`));

// One flow of 20 steps with 50 tests each: the list counts 1,000 tests.
const tested: Flow = (() => {
  const base = flow(
    "main",
    requests.slice(0, 20).map((item) => item.id),
  );
  return {
    ...base,
    steps: base.steps.map((step) => ({
      ...step,
      assertions: Array.from({ length: 50 }, (_, index) => ({
        id: `${step.id}-t${index}`,
        name: `check ${index}`,
        enabled: true,
        target: "status" as const,
        operator: "equals" as const,
        path: "",
        expected: "2xx",
      })),
    })),
  };
})();

async function switchLanguage(page: Page, language: string) {
  await page.evaluate(
    (list) => {
      (window as unknown as { __languages: string[] }).__languages = list;
      window.dispatchEvent(new Event("languagechange"));
    },
    [language],
  );
}

const flowCounts = (page: Page) => page.locator(".flow-entry-counts").first().textContent();
const treeCount = (page: Page) =>
  page.locator(".collection-heading .tree-count").first().textContent();

describe("a language change", () => {
  it("redraws the Flows page, the tree and the Variables dialog, and the hidden Flows page", async () => {
    const { page } = await openFlows(workspaceOf(requests, [tested]));
    await page.locator(".flow-node").first().click();
    await page.getByLabel("Step name", { exact: true }).waitFor();
    await expect(flowCounts(page)).resolves.toContain("1,000");

    await switchLanguage(page, "tr-TR");
    await page.getByLabel("Akış adı", { exact: true }).waitFor();
    await page.getByLabel("Adım adı", { exact: true }).waitFor();
    await page.getByLabel("Test 1 adı", { exact: true }).waitFor();
    await expect(flowCounts(page)).resolves.toContain("1.000");

    await page.getByRole("button", { name: "Koleksiyonlar", exact: true }).click();
    await expect(treeCount(page)).resolves.toBe("1.000");
    // The sidebar's import card, drawn once and kept while the workspace changes.
    await page.getByText("Kaldığın yerden devam et", { exact: true }).waitFor();
    await page.getByRole("button", { name: /^\s*Değişkenler\b/ }).click();
    // Named by its title, which changes with the language.
    const dialog = page.getByRole("dialog");
    await expect(dialog.getAttribute("aria-label")).resolves.toBe("Değişkenler");
    await dialog.getByRole("button", { name: "Değişken ekle" }).click();
    await dialog.getByLabel("Değişken adı", { exact: true }).waitFor();

    // The Flows page is hidden now; it shows the new language when it is shown again.
    await switchLanguage(page, "en-US");
    await dialog.getByLabel("Variable name", { exact: true }).waitFor();
    await dialog.getByRole("button", { name: "Add variable" }).waitFor();
    await expect(dialog.getAttribute("aria-label")).resolves.toBe("Variables");
    await expect(treeCount(page)).resolves.toBe("1,000");
    await dialog.getByRole("button", { name: "Close" }).click();
    await page.getByRole("button", { name: "Flows", exact: true }).click();
    await page.getByLabel("Flow name", { exact: true }).waitFor();
    await page.getByLabel("Step name", { exact: true }).waitFor();
    await page.getByLabel("Test 1 name", { exact: true }).waitFor();
    await expect(flowCounts(page)).resolves.toContain("1,000");
    await page.close();
  });
});

describe("an edit made in a dialog", () => {
  it("shows at once in the tree, the tabs, the top bar and the request editor", async () => {
    const { page } = await openFlows(
      workspaceOf(requests.slice(0, 3), []),
      {},
      {
        startOn: "requests",
      },
    );
    await page.getByRole("button", { name: "Edit API collection" }).click();
    const settings = page.getByRole("dialog", { name: "Collection settings" });
    await settings.getByLabel("Collection name", { exact: true }).fill("Billing");
    await expect(page.locator(".collection-heading .tree-name").textContent()).resolves.toBe(
      "Billing",
    );
    await expect(page.locator(".topbar strong").textContent()).resolves.toBe("Billing");
    await expect(page.getByRole("tab", { name: "Request r0" }).getAttribute("title")).resolves.toBe(
      "Billing / Request r0",
    );
    await settings.getByRole("button", { name: "Close" }).click();

    await page.getByRole("button", { name: /^\s*Variables\b/ }).click();
    const variables = page.getByRole("dialog", { name: "Variables" });
    await variables.getByRole("button", { name: "Add variable" }).click();
    await variables.getByLabel("New environment name").fill("Staging");
    await variables.getByRole("button", { name: "Add environment" }).click();
    await variables.getByLabel("Environment name", { exact: true }).fill("Production");
    await expect(
      page.getByLabel("Active environment").locator("option").allTextContents(),
    ).resolves.toEqual(["Default environment", "Production"]);
    await expect(
      page
        .locator(".request-tab-actions")
        .getByRole("button", { name: /Variables/ })
        .textContent(),
    ).resolves.toMatch(/1$/);
    await page.close();
  });
});
