// The response pane in the request layout, in Chromium with a fake desktop shell: a 5 MiB JSON
// response is laid out a window of rows at a time, scrolls, filters and is copied whole; a
// refused clipboard is reported; an image response is previewed under the content security
// policy, and an empty one is not previewed but saved. Assumes the pane is shown in the response
// slot of the request layout and the editor's send button sends the active request.
import type { Page } from "playwright-core";
import { beforeEach, describe, expect, it } from "vitest";
import type { Workspace } from "../src/core/workspace";
import { responseJsonLimits } from "../src/request/jsonTree";
import { prettyJson } from "../src/response/prettyJson";
import { collection, savedRequest } from "../tests/support/workspaceRecords";
import { browserContext, calls, interfaceOrigin, open, useInterfaceSession } from "./session";

useInterfaceSession();

const workspace: Workspace = {
  version: 1,
  activeId: "big",
  collections: [
    collection("c1", "Servis", {
      requests: [{ ...savedRequest("big", "Büyük yanıt"), url: "https://api.test/big" }],
    }),
  ],
  tabs: ["big"],
};

// About 5 MiB of JSON whose pretty text runs past 50,000 lines.
function bigBody(): string {
  const items: string[] = [];
  let length = 2;
  for (let i = 0; length < 5 * 1024 * 1024; i += 1) {
    const item = `{"id":${i},"name":"item ${i} ${"y".repeat(300)}","ok":false}`;
    items.push(item);
    length += item.length + 1;
  }
  return `[${items.join(",")}]`;
}

const body = bigBody();
const response = (extra: Record<string, unknown> = {}) =>
  JSON.stringify({
    status: 200,
    statusText: "OK",
    headers: [["content-type", "application/json"]],
    body,
    elapsedMs: 120,
    size: body.length,
    truncated: false,
    url: "https://api.test/big",
    binary: false,
    contentType: "application/json",
    ...extra,
  });

// A 1 × 1 PNG.
const pixel =
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

async function sent(reply: string): Promise<Page> {
  const { page } = await open({
    languages: ["tr-TR", "tr"],
    desktop: true,
    shell: {
      load_workspace: { reply: workspace },
      send_request: { replyFrom: "__response" },
    },
    exposed: { __response: () => reply },
  });
  await page.getByRole("button", { name: /^Gönder/ }).click();
  return page;
}

const rowNumbers = (page: Page) =>
  page.locator(".response-section .code-line-number").allTextContents();

describe("response pane with a 5 MiB JSON response", () => {
  beforeEach(async () => {
    await browserContext().grantPermissions(["clipboard-read", "clipboard-write"], {
      origin: interfaceOrigin(),
    });
  });

  it("builds only the rows in view, also after scrolling, and filters them", async () => {
    const page = await sent(response());
    const viewer = page.locator(".response-section .code-viewer");
    await viewer.locator(".code-line").first().waitFor();
    const height = await viewer.evaluate((element) => element.clientHeight);
    expect(height).toBeGreaterThan(100);
    const limit = Math.ceil(height / 20) + 17;
    expect((await rowNumbers(page)).length).toBeLessThanOrEqual(limit);
    await expect(page.locator(".response-section").textContent()).resolves.toContain(
      "Performans için ilk 1.000.000 karakter / 50.000 satır gösteriliyor.",
    );

    await viewer.hover();
    await page.mouse.wheel(0, 40_000);
    await expect.poll(async () => Number((await rowNumbers(page))[0])).toBeGreaterThan(1_900);
    expect((await rowNumbers(page)).length).toBeLessThanOrEqual(limit);

    await page.getByPlaceholder("Yanıtta ara").fill("item 1999 ");
    await expect.poll(() => rowNumbers(page)).toHaveLength(1);
    await expect(viewer.locator(".code-line").textContent()).resolves.toContain("item 1999 ");
    await page.close();
  });

  it("copies the whole pretty text, past what the viewer lays out", async () => {
    const page = await sent(response());
    await page.locator(".response-section .code-line").first().waitFor();
    await page.getByRole("button", { name: "Yanıtı kopyala" }).click();
    await expect(page.locator(".toast").textContent()).resolves.toBe("Panoya kopyalandı");
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    expect(copied).toBe(prettyJson(body, responseJsonLimits));
    await page.close();
  });

  it("says when the clipboard refuses", async () => {
    await browserContext().clearPermissions();
    const page = await sent(response());
    await page.locator(".response-section .code-line").first().waitFor();
    await page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException("denied"));
    });
    await page.getByRole("button", { name: "Yanıtı kopyala" }).click();
    await expect(page.locator(".toast").textContent()).resolves.toBe(
      "Panoya erişilemedi. Metni seçip kopyalayabilirsiniz.",
    );
    await page.close();
  });
});

describe("response pane with an image", () => {
  it("previews the image from its data address under the content security policy", async () => {
    const page = await sent(
      response({ body: "", binary: true, bodyBase64: pixel, contentType: "image/png", size: 68 }),
    );
    const image = page.getByAltText("Yanıt görseli");
    await image.waitFor();
    await expect
      .poll(() => image.evaluate((element) => (element as HTMLImageElement).naturalWidth))
      .toBe(1);
    await page.close();
  });

  it("shows no preview of an empty image body and saves it as an empty file", async () => {
    const page = await sent(
      response({ body: "", binary: true, bodyBase64: "", contentType: "image/png", size: 0 }),
    );
    const view = page.locator(".binary-response");
    await expect.poll(() => view.textContent()).toContain("image/png · 0 bayt");
    await expect(view.locator("img").count()).resolves.toBe(0);
    await view.getByRole("button", { name: "Dosyayı kaydet" }).click();
    await expect
      .poll(() => calls(page, "save_binary_file"))
      .toEqual([{ name: "response.png", contents: "" }]);
    await expect(view.getByRole("alert").count()).resolves.toBe(0);
    await page.close();
  });
});
