// Sending from the frame, in Chromium with a fake desktop shell: one send at a time however it is
// started, cancelling before and while the native send runs, the ten kept responses, picking a
// file to upload, and binding a field of the kept response into a variable, also when the
// credential store answers after the binding's target was removed.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { Collection, SavedRequest, Workspace } from "../src/core/workspace";
import { collection, savedRequest } from "../tests/support/workspaceRecords";
import {
  calls,
  jsonResponse,
  lastSaved,
  open,
  release,
  shellTimings,
  type OpenOptions,
  useInterfaceSession,
} from "./session";

useInterfaceSession();

const request = (id: string, extra: Partial<SavedRequest> = {}): SavedRequest => ({
  ...savedRequest(id, `Request ${id}`),
  url: `https://api.test/${id}`,
  ...extra,
});

const workspaceOf = (requests: SavedRequest[], extra: Partial<Collection> = {}): Workspace => ({
  version: 1,
  activeId: requests[0].id,
  collections: [collection("api", "API", { requests, ...extra })],
  tabs: [requests[0].id],
});

async function saved(page: Page): Promise<Workspace> {
  return (await lastSaved(page))!;
}

async function openWith(workspace: Workspace, shell: OpenOptions["shell"] = {}): Promise<Page> {
  const { page } = await open({
    desktop: true,
    shell: { load_workspace: { replyText: JSON.stringify(workspace) }, ...shell },
  });
  await page.locator(`[data-request-id="${workspace.activeId}"]`).waitFor();
  // The document is saved once after the load; later saves come from what the test does.
  await expect.poll(async () => (await calls(page, "save_workspace")).length).toBeGreaterThan(0);
  return page;
}

async function answered(page: Page, name: string, count = 1) {
  await expect
    .poll(async () => (await shellTimings(page)).filter((t) => t.name === name && t.end).length)
    .toBe(count);
}

const sendButton = (page: Page) => page.locator(".url-row button.send");
const pane = (page: Page) => page.locator(".response-pane");
const toast = (page: Page) => page.locator(".toast");
const urlField = (page: Page) => page.getByLabel("Request URL");
const emptyState = "It starts with a request.";

async function select(page: Page, id: string) {
  await page.locator(`.request-item[data-request-id="${id}"]`).click();
  await expect.poll(() => urlField(page).inputValue()).toBe(`https://api.test/${id}`);
}

describe("one send at a time", () => {
  it("starts one native send for every way of pressing Send while it is held", async () => {
    const page = await openWith(workspaceOf([request("r1")]), {
      send_request: { held: true, reply: jsonResponse({ ok: true }) },
    });
    // Two presses in the same moment, before the page can draw the cancel button.
    await sendButton(page).evaluate((button: HTMLElement) => {
      button.click();
      button.click();
    });
    await expect.poll(async () => (await calls(page, "send_request")).length).toBe(1);
    await urlField(page).press("Enter");
    await page.keyboard.press("Control+Enter");
    await expect(sendButton(page).getAttribute("class")).resolves.toContain("cancel");
    const ticker = sendButton(page).locator(".elapsed-ticker");
    await expect.poll(() => ticker.textContent()).toMatch(/^(0\.[3-9]|[1-9]\d*\.\d)s$/);
    await expect(sendButton(page).textContent()).resolves.toMatch(/^Cancel\d+\.\ds$/);

    await release(page, "send_request");
    await expect.poll(() => sendButton(page).textContent()).toMatch(/^Send/);
    await expect(pane(page).textContent()).resolves.toContain('"ok": true');
    expect(await calls(page, "send_request")).toHaveLength(1);
    expect(await calls(page, "cancel_request")).toEqual([]);
    await page.close();
  });
});

describe("cancelling", () => {
  it("asks the native side to cancel the held send by its id and drops its answer", async () => {
    const page = await openWith(workspaceOf([request("r1")]), {
      send_request: { held: true, reply: jsonResponse({ late: true }) },
    });
    await sendButton(page).click();
    await expect.poll(async () => (await calls(page, "send_request")).length).toBe(1);
    await sendButton(page).click();
    const [{ id }] = await calls(page, "send_request");
    expect(id).toMatch(/^[0-9a-f-]{36}$/);
    await expect.poll(() => calls(page, "cancel_request")).toEqual([{ id }]);

    // The native side answers the cancelled send; that answer is not shown.
    await release(page, "send_request");
    await answered(page, "send_request");
    await expect.poll(() => pane(page).textContent()).toContain("Request cancelled.");
    expect(await pane(page).textContent()).not.toContain("late");
    await page.close();
  });

  it("sends nothing when cancelled while a keychain variable is being read", async () => {
    const workspace = workspaceOf([request("r1", { url: "https://api.test/{{token}}" })], {
      variables: [{ id: "v1", key: "token", value: "", enabled: true, secretRef: "zintu.var.t" }],
    });
    const page = await openWith(workspace, { get_secret: { held: true, reply: "abc" } });
    await sendButton(page).click();
    await expect.poll(async () => (await calls(page, "get_secret")).length).toBe(1);
    await sendButton(page).click();
    await release(page, "get_secret");
    await answered(page, "get_secret");
    await expect.poll(() => pane(page).textContent()).toContain("Request cancelled.");
    await expect.poll(() => sendButton(page).textContent()).toMatch(/^Send/);
    expect(await calls(page, "send_request")).toEqual([]);
    await page.close();
  });
});

describe("kept responses", () => {
  it("forgets the first of eleven sent requests and keeps the other ten", async () => {
    const requests = Array.from({ length: 11 }, (_, i) => request(`r${i}`));
    const page = await openWith(workspaceOf(requests), {
      send_request: { reply: jsonResponse({ kept: "yes" }) },
    });
    for (const [index, { id }] of requests.entries()) {
      await select(page, id);
      await expect(pane(page).textContent()).resolves.toContain(emptyState);
      await sendButton(page).click();
      await answered(page, "send_request", index + 1);
      await expect.poll(() => pane(page).textContent()).toContain('"kept": "yes"');
    }
    await select(page, "r0");
    await expect(pane(page).textContent()).resolves.toContain(emptyState);
    await select(page, "r1");
    await expect(pane(page).textContent()).resolves.toContain('"kept": "yes"');
    await page.close();
  });
});

describe("picking a file to upload", () => {
  async function pickWith(shell: OpenOptions["shell"]): Promise<Page> {
    const page = await openWith(workspaceOf([request("r1", { bodyType: "binary" })]), shell);
    await page.getByRole("tab", { name: "Body" }).click();
    await page.getByRole("button", { name: "Choose file" }).click();
    return page;
  }

  it("shows the picked file's name and saves its path with the request", async () => {
    const picked = { path: "/home/u/reports/q3.pdf", filename: "q3.pdf", size: 2048 };
    const page = await pickWith({ pick_upload: { reply: picked } });
    await expect.poll(() => page.locator(".upload-file-name").textContent()).toBe("q3.pdf");
    await expect
      .poll(async () => (await saved(page)).collections[0].requests[0])
      .toMatchObject({ filePath: picked.path, fileName: "q3.pdf" });
    await page.close();
  });

  it("shows a refusal as a toast and keeps no file", async () => {
    const page = await pickWith({ pick_upload: { reject: "The file is larger than 20 MB." } });
    await expect.poll(() => toast(page).textContent()).toBe("The file is larger than 20 MB.");
    await expect(page.locator(".upload-file-name").textContent()).resolves.toBe("No file selected");
    await page.close();
  });
});

describe("binding a response field", () => {
  const loginResponse = jsonResponse({ data: { access_token: "tok-123", user: "ada" } });

  async function bindingDialog(page: Page) {
    await sendButton(page).click();
    await expect.poll(() => pane(page).textContent()).toContain("tok-123");
    await page.getByRole("tab", { name: /^Atamalar/ }).click();
    await page.locator(".request-panel").getByRole("button", { name: "Bind field" }).click();
    return page.getByRole("dialog", { name: "Bind response to variable" });
  }

  it("writes the preselected field into a collection variable and keeps the rule", async () => {
    const page = await openWith(workspaceOf([request("r1")]), {
      send_request: { reply: loginResponse },
    });
    const dialog = await bindingDialog(page);
    await expect(dialog.getByLabel("JSON field in the response").inputValue()).resolves.toBe("0");
    await dialog.getByLabel("Target variable name").fill("auth_token");
    await dialog.getByLabel("Store the value in the system credential store").uncheck();
    await dialog.getByRole("button", { name: "Bind and assign value" }).click();
    await expect
      .poll(() => toast(page).textContent())
      .toBe("{{auth_token}} assigned; future successful responses will update it automatically.");
    await expect
      .poll(async () => (await saved(page)).collections[0].variables)
      .toEqual([{ id: expect.any(String), key: "auth_token", value: "tok-123", enabled: true }]);
    expect((await saved(page)).collections[0].requests[0].responseBindings).toEqual([
      {
        id: expect.any(String),
        pointer: "/data/access_token",
        variable: "auth_token",
        enabled: true,
        secret: false,
      },
    ]);
    await page.close();
  });

  it("does not bring back an environment removed while the store held the secret", async () => {
    const workspace = workspaceOf([request("r1")], {
      environments: [{ id: "dev", name: "Dev", variables: [] }],
      activeEnvironmentId: "dev",
    });
    const page = await openWith(workspace, {
      send_request: { reply: loginResponse },
      set_secret: { store: true, held: true },
    });
    const dialog = await bindingDialog(page);
    await dialog.getByRole("button", { name: "Bind and assign value" }).click();
    await expect.poll(async () => (await calls(page, "set_secret")).length).toBe(1);
    await dialog.getByRole("button", { name: "Done" }).click();

    await page.getByRole("button", { name: /^\s*Variables\b/ }).click();
    const variables = page.getByRole("dialog", { name: "Variables" });
    page.once("dialog", (confirm) => void confirm.accept());
    await variables.getByRole("button", { name: "Remove environment" }).click();
    await expect
      .poll(async () => (await saved(page)).collections[0].environments ?? [])
      .toEqual([]);

    await release(page, "set_secret");
    await answered(page, "set_secret");
    await expect
      .poll(() => toast(page).textContent())
      .toBe("Binding target removed; variables were not updated.");
    // A later edit: its save carries whatever the store's answer wrote.
    await variables.getByRole("button", { name: "Add variable" }).click();
    await variables.getByLabel("Variable name", { exact: true }).last().fill("marker");
    await expect
      .poll(async () => (await saved(page)).collections[0].variables.map((row) => row.key))
      .toEqual(["marker"]);
    const latest = (await saved(page)).collections[0];
    expect(latest.environments ?? []).toEqual([]);
    expect(latest.requests[0].responseBindings ?? []).toEqual([]);
    await page.close();
  });
});
