// The History page in Chromium with a fake desktop shell: paging, its two-column layout at two
// window widths, clearing through the web view's own confirmation, and reopening an entry as a
// new request. Assumes the page is shown in the content area's history slot when the rail's
// history button is pressed, and that the root adds the reopened request to the workspace.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { Workspace } from "../src/core/workspace";
import { collection, savedRequest } from "../tests/support/workspaceRecords";
import { behave, open, shellCalls, useInterfaceSession } from "./session";

useInterfaceSession();

const workspace: Workspace = {
  version: 1,
  activeId: "a",
  collections: [collection("c1", "Servis", { requests: [savedRequest("a", "Kullanıcılar")] })],
  tabs: ["a"],
};

const summary = (i: number) => ({
  id: `h${i}`,
  createdAt: 1_765_000_000_000 - i * 60_000,
  name: `Kayıt ${i}`,
  method: "GET",
  url: `https://api.test/items/${i}`,
  status: i === 0 ? null : 200,
  elapsedMs: i === 0 ? null : 10 + i,
  error: i === 0 ? "[connection] refused" : null,
  collectionId: "c1",
  environmentId: null,
  requestId: "a",
});
const page30 = Array.from({ length: 30 }, (_, i) => summary(i));
const page15 = Array.from({ length: 15 }, (_, i) => summary(30 + i));

async function historyPage(loaded: Workspace = workspace): Promise<Page> {
  const { page } = await open({
    languages: ["tr-TR", "tr"],
    desktop: true,
    shell: {
      load_workspace: { reply: loaded },
      list_history: { reply: page30 },
      read_history: {
        reply: {
          ...summary(3),
          input: {
            method: "POST",
            url: "https://api.test/items/3",
            headers: [["content-type", "application/json"]],
            body: '{"a":1}',
            bodyTruncated: false,
            timeout: 30,
            multipart: [],
            filePath: null,
            followRedirects: false,
            cookieMode: "off",
          },
          response: null,
        },
      },
    },
  });
  await page.getByRole("button", { name: "Geçmiş", exact: true }).click();
  await page.locator(".history-item").first().waitFor();
  return page;
}

const listCalls = async (page: Page) =>
  (await shellCalls(page)).filter(([name]) => name === "list_history").map(([, args]) => args);

describe("History page", () => {
  it("loads 30, then the other 15 on request, and lays its columns out by the window width", async () => {
    const page = await historyPage();
    await expect(page.locator(".history-item").count()).resolves.toBe(30);
    await expect(page.locator(".history-item .history-error").first().textContent()).resolves.toBe(
      "Hata",
    );
    await page.setViewportSize({ width: 1280, height: 800 });
    const listWidth = () => page.locator(".history-list").evaluate((list) => list.clientWidth);
    await expect.poll(listWidth).toBe(280);
    await page.setViewportSize({ width: 1100, height: 800 });
    await expect.poll(listWidth).toBe(220);

    await behave(page, "list_history", { reply: page15 });
    await page.getByRole("button", { name: "Daha fazla yükle" }).click();
    await expect.poll(() => page.locator(".history-item").count()).toBe(45);
    await expect(page.getByRole("button", { name: "Daha fazla yükle" }).count()).resolves.toBe(0);
    expect((await listCalls(page)).at(-1)).toEqual({ offset: 30, collectionId: null });
    await page.close();
  });

  it("clears only after the confirmation is accepted", async () => {
    const page = await historyPage();
    page.once("dialog", (dialog) => void dialog.dismiss());
    await page.getByRole("button", { name: "Geçmişi temizle" }).click();
    await page.waitForTimeout(100);
    expect((await shellCalls(page)).map(([name]) => name)).not.toContain("clear_history");

    await behave(page, "list_history", { reply: [] });
    page.once("dialog", (dialog) => {
      expect(dialog.message()).toBe("Kalıcı gönderim geçmişi silinsin mi? Bu işlem geri alınamaz.");
      void dialog.accept();
    });
    await page.getByRole("button", { name: "Geçmişi temizle" }).click();
    await page.getByText("Henüz gönderim yok.").waitFor();
    expect((await shellCalls(page)).map(([name]) => name)).toContain("clear_history");
    await page.close();
  });

  it("opens an entry as a new request in its collection and shows the requests", async () => {
    const page = await historyPage();
    await page.locator(".history-item").nth(3).click();
    await page.getByRole("button", { name: "Bu gönderimi yeni istek olarak aç" }).click();
    await expect(page.locator(".toast").textContent()).resolves.toBe(
      "Gönderim yeni istek olarak açıldı; gizli değerleri ve dosyaları kontrol edin.",
    );
    await expect(page.locator(".history-page").count()).resolves.toBe(0);
    await expect(page.getByRole("tab", { name: /Kayıt 3 \(geçmiş\)/ }).count()).resolves.toBe(1);
    await page.close();
  });

  it("does nothing when asked to open an entry as a new request with no collection at all", async () => {
    const page = await historyPage({ version: 1, activeId: "", collections: [], tabs: [] });
    await page.locator(".history-item").nth(3).click();
    await page.getByRole("button", { name: "Bu gönderimi yeni istek olarak aç" }).click();
    // The refresh is handled after the click; by its listing the click has had its effect.
    const listed = (await listCalls(page)).length;
    await page.getByRole("button", { name: "Geçmişi yenile" }).click();
    await expect.poll(async () => (await listCalls(page)).length).toBe(listed + 1);
    await expect(page.locator(".history-page").count()).resolves.toBe(1);
    await expect(page.locator(".toast").count()).resolves.toBe(0);
    await page.close();
  });
});
