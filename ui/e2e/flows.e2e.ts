// The Flows page in the window, in Chromium with a fake desktop shell: runs sent step by step
// through the native send (also while another page is shown), debugging, stopping a run mid-send,
// the run gate against an editor send, requests dropped from the collection tree onto the board,
// steps moved by their grips, flows chosen in the palette, the run settings in the toolbar, and the
// Browser preview that prepares flows but runs none.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { Flow } from "../src/core/flowRecords";
import type { Workspace } from "../src/core/workspace";
import { calls, flow, openFlows, request, responseOf, workspaceOf } from "./flowPages";
import { open, release, useInterfaceSession } from "./session";

useInterfaceSession();

const threeSteps = (): Workspace =>
  workspaceOf([request("r1"), request("r2"), request("r3")], [flow("f1", ["r1", "r2", "r3"])]);

const runButton = (page: Page) => page.getByRole("button", { name: "Run", exact: true });
const stopButton = (page: Page) => page.getByRole("button", { name: "Stop", exact: true });
const badge = (page: Page) => page.locator(".flow-phase");
const node = (page: Page, position: number) => page.locator(".flow-node").nth(position - 1);
const sentUrls = async (page: Page) =>
  (await calls(page, "send_request")).map((args) => (args.input as { url: string }).url);
const stepIds = (saved: Workspace | undefined) =>
  (saved?.flows?.[0] as Flow | undefined)?.steps.map((step) => step.requestId);

describe("a run", () => {
  it("sends each step once for a double click and ends completed", async () => {
    const { page } = await openFlows(threeSteps(), {
      send_request: { reply: responseOf({ ok: true }) },
    });
    await runButton(page).dblclick();
    await expect.poll(() => badge(page).textContent()).toBe("Completed · 3/3");
    expect(await sentUrls(page)).toEqual([
      "https://api.test/r1",
      "https://api.test/r2",
      "https://api.test/r3",
    ]);
    for (const position of [1, 2, 3]) {
      await expect(node(page, position).textContent()).resolves.toContain("Passed · 200 · 12 ms");
    }
    await page.close();
  });

  it("goes on while another page is shown and shows its end on coming back", async () => {
    const { page } = await openFlows(threeSteps(), {
      send_request: { held: true, reply: responseOf({ ok: true }) },
    });
    await runButton(page).click();
    await expect.poll(async () => (await calls(page, "send_request")).length).toBe(1);
    await page.getByRole("button", { name: "Collections", exact: true }).click();
    await page.locator(".flows-page").waitFor({ state: "hidden" });
    for (const count of [2, 3]) {
      await release(page, "send_request");
      await expect.poll(async () => (await calls(page, "send_request")).length).toBe(count);
    }
    await release(page, "send_request");
    await page.getByRole("button", { name: "Flows", exact: true }).click();
    await expect.poll(() => badge(page).textContent()).toBe("Completed · 3/3");
    await expect(node(page, 3).textContent()).resolves.toContain("Passed");
    await page.close();
  });
});

describe("debugging a run", () => {
  it("sends nothing until told, one step for Step, the rest for Continue", async () => {
    const { page } = await openFlows(threeSteps(), {
      send_request: { reply: responseOf({ ok: true }) },
    });
    // The second click lands on "Step", which took the place of "Debug"; it is not taken.
    await page.getByRole("button", { name: "Debug", exact: true }).dblclick();
    await expect.poll(() => badge(page).textContent()).toBe("Paused · 0/3");
    await expect(page.locator(".flow-message").textContent()).resolves.toBe(
      "Paused before starting.",
    );
    expect(await calls(page, "send_request")).toEqual([]);

    await page.getByRole("button", { name: "Step", exact: true }).click();
    await expect.poll(() => badge(page).textContent()).toBe("Paused · 1/3");
    expect(await sentUrls(page)).toEqual(["https://api.test/r1"]);
    await expect(node(page, 2).getAttribute("class")).resolves.toContain("paused-here");

    await page.getByRole("button", { name: "Continue", exact: true }).click();
    await expect.poll(() => badge(page).textContent()).toBe("Completed · 3/3");
    expect(await sentUrls(page)).toHaveLength(3);
    await page.close();
  });

  it("hides the run's results once the flow is edited", async () => {
    const { page } = await openFlows(threeSteps(), {
      send_request: { reply: responseOf({ ok: true }) },
    });
    await runButton(page).click();
    await expect.poll(() => badge(page).textContent()).toBe("Completed · 3/3");
    await page.getByRole("checkbox", { name: "Step 2 enabled", exact: true }).uncheck();
    await expect.poll(() => badge(page).textContent()).toBe("Ready");
    await expect(page.locator(".flow-node-result").count()).resolves.toBe(0);
    await page.close();
  });
});

describe("stopping a run", () => {
  it("cancels the held send by its id and reports nothing after the stop", async () => {
    const { page } = await openFlows(threeSteps(), {
      send_request: { held: true, reply: responseOf({ late: true }) },
    });
    await runButton(page).click();
    await expect.poll(async () => (await calls(page, "send_request")).length).toBe(1);
    await stopButton(page).dblclick();
    const [{ id }] = await calls(page, "send_request");
    // Cancelled by the send's id, again and again while the native side has not answered.
    await expect.poll(async () => (await calls(page, "cancel_request")).length).toBeGreaterThan(0);
    expect(new Set((await calls(page, "cancel_request")).map((args) => args.id))).toEqual(
      new Set([id]),
    );
    await expect.poll(() => badge(page).textContent()).toBe("Stopped · 1/3");

    // The native side answers the cancelled send late; the run stays as it was stopped.
    await release(page, "send_request");
    await expect.poll(async () => (await calls(page, "save_flow_report")).length).toBe(1);
    await expect(node(page, 1).textContent()).resolves.toContain("Cancelled");
    for (const position of [2, 3]) {
      await expect(node(page, position).textContent()).resolves.toContain("Pending");
    }
    expect(await calls(page, "send_request")).toHaveLength(1);
    expect(await badge(page).textContent()).toBe("Stopped · 1/3");
    await page.close();
  });
});

describe("the run gate", () => {
  it("refuses a run while the request editor is sending", async () => {
    const { page } = await openFlows(
      threeSteps(),
      { send_request: { held: true, reply: responseOf({}) } },
      { startOn: "requests" },
    );
    await page.locator(".url-row button.send").click();
    await expect.poll(async () => (await calls(page, "send_request")).length).toBe(1);
    await page.getByRole("button", { name: "Flows", exact: true }).click();
    await runButton(page).click();
    await expect
      .poll(() => page.locator(".flow-message.error").textContent())
      .toBe("Finish the current operation first.");
    expect(await calls(page, "send_request")).toHaveLength(1);
    expect(await badge(page).textContent()).toBe("Ready");
    await page.close();
  });
});

// Presses the tree's row of the request and moves the pointer, in steps, to the point.
async function dragRequest(page: Page, requestId: string, to: { x: number; y: number }) {
  const row = page.locator(`.request-item[data-request-id="${requestId}"]`);
  const box = (await row.boundingBox())!;
  const from = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + 10, from.y, { steps: 2 });
  await page.mouse.move(to.x, to.y, { steps: 8 });
}

describe("the board", () => {
  it("shows where a dragged request goes and places it above the second node", async () => {
    const { page, saved } = await openFlows(threeSteps());
    const second = (await node(page, 2).boundingBox())!;
    await dragRequest(page, "r3", { x: second.x + second.width / 2, y: second.y + 4 });
    await expect.poll(() => node(page, 2).getAttribute("class")).toContain("drop-before");
    await page.mouse.up();
    await expect.poll(async () => stepIds(await saved())).toEqual(["r1", "r3", "r2", "r3"]);
    await expect(
      page.locator(".flow-node.drop-before, .flow-node.drop-after").count(),
    ).resolves.toBe(0);
    await expect(node(page, 2).getAttribute("class")).resolves.toContain("selected");
    await page.close();
  });

  it("appends a request dropped below the last node", async () => {
    const { page, saved } = await openFlows(threeSteps());
    const end = (await page.locator(".flow-board-end").boundingBox())!;
    await dragRequest(page, "r1", { x: end.x + end.width / 2, y: end.y + end.height / 2 });
    await expect
      .poll(() => page.locator(".flow-board-end").getAttribute("class"))
      .toContain("drop-end");
    await page.mouse.up();
    await expect.poll(async () => stepIds(await saved())).toEqual(["r1", "r2", "r3", "r1"]);
    await page.close();
  });

  it("takes no drop and shows no indicator on a flow of a hundred steps", async () => {
    const hundred = Array.from({ length: 100 }, (_, index) => (index % 2 ? "r2" : "r1"));
    const { page, saved } = await openFlows(
      workspaceOf([request("r1"), request("r2"), request("r3")], [flow("f1", hundred)]),
    );
    const before = await saved();
    const first = (await node(page, 1).boundingBox())!;
    await dragRequest(page, "r3", { x: first.x + first.width / 2, y: first.y + 4 });
    await page.mouse.move(first.x + first.width / 2, first.y + 6);
    await expect(page.locator(".flow-node[class*='drop-']").count()).resolves.toBe(0);
    await page.mouse.up();
    await expect(page.locator(".flow-node").count()).resolves.toBe(100);
    expect(stepIds(await saved())).toEqual(stepIds(before));
    await page.close();
  });

  it("keeps a long board within the window and scrolls it while a drag is held at its bottom", async () => {
    const forty = Array.from({ length: 40 }, (_, index) => (index % 2 ? "r2" : "r1"));
    const { page, saved } = await openFlows(
      workspaceOf([request("r1"), request("r2"), request("r3")], [flow("f1", forty)]),
    );
    const board = page.locator(".flow-board");
    const box = (await board.boundingBox())!;
    expect(box.y + box.height).toBeLessThanOrEqual(page.viewportSize()!.height);
    await dragRequest(page, "r3", { x: box.x + box.width / 2, y: box.y + box.height - 10 });
    await expect.poll(() => board.evaluate((element) => element.scrollTop)).toBeGreaterThan(200);
    // Away from the edge the scrolling stops; the drop goes where the indicator says.
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2, { steps: 2 });
    const marked = page.locator(".flow-node.drop-before, .flow-node.drop-after");
    await expect.poll(() => marked.count()).toBe(1);
    const position = Number(await marked.locator(".flow-node-position").textContent());
    const edge = (await marked.getAttribute("class"))!.includes("drop-before") ? 0 : 1;
    await page.mouse.up();
    await expect.poll(async () => stepIds(await saved())?.length).toBe(41);
    expect(stepIds(await saved())!.indexOf("r3")).toBe(position - 1 + edge);
    expect(position).toBeGreaterThan(5);
    await page.close();
  });

  it("moves a step dragged by its grip above the first node", async () => {
    const { page, saved } = await openFlows(threeSteps());
    const grip = (await page
      .getByRole("button", { name: "Move step 3", exact: true })
      .boundingBox())!;
    const first = (await node(page, 1).boundingBox())!;
    await page.mouse.move(grip.x + grip.width / 2, grip.y + grip.height / 2);
    await page.mouse.down();
    await page.mouse.move(grip.x + grip.width / 2, first.y + 3, { steps: 8 });
    await expect.poll(() => node(page, 1).getAttribute("class")).toContain("drop-before");
    await page.mouse.up();
    await expect.poll(async () => stepIds(await saved())).toEqual(["r3", "r1", "r2"]);
    await page.close();
  });

  it("moves a step up with Alt+ArrowUp on its grip", async () => {
    const { page, saved } = await openFlows(threeSteps());
    await page.getByRole("button", { name: "Move step 3", exact: true }).press("Alt+ArrowUp");
    await expect.poll(async () => stepIds(await saved())).toEqual(["r1", "r3", "r2"]);
    await expect(node(page, 2).textContent()).resolves.toContain("Request r3");
    await page.close();
  });
});

// Chooses the entry of the command palette that the text finds.
async function choose(page: Page, text: string) {
  await page.keyboard.press("Control+k");
  await page.locator(".command-palette input").waitFor();
  await page.keyboard.type(text);
  await expect.poll(() => page.locator(".command-palette").getByRole("option").count()).toBe(1);
  await page.keyboard.press("Enter");
}

describe("the palette", () => {
  it("opens a chosen flow, but keeps a running one open", async () => {
    const { page } = await openFlows(
      workspaceOf([request("r1"), request("r2")], [flow("f1", ["r1"]), flow("f2", ["r2"])]),
      { send_request: { held: true, reply: responseOf({}) } },
    );
    const flowName = page.getByLabel("Flow name", { exact: true });
    await choose(page, "Flow f2");
    await expect.poll(() => flowName.inputValue()).toBe("Flow f2");
    await runButton(page).click();
    await expect.poll(async () => (await calls(page, "send_request")).length).toBe(1);

    await page.getByRole("button", { name: "Collections", exact: true }).click();
    await choose(page, "Flow f1");
    await expect
      .poll(() => page.locator(".toast").textContent())
      .toBe("The running flow was kept open.");
    await expect(flowName.inputValue()).resolves.toBe("Flow f2");
    await expect(badge(page).textContent()).resolves.toBe("Running · 0/1");

    await release(page, "send_request");
    await expect.poll(() => badge(page).textContent()).toBe("Completed · 1/1");
    await choose(page, "Flow f1");
    await expect.poll(() => flowName.inputValue()).toBe("Flow f1");
    await expect(badge(page).textContent()).resolves.toBe("Ready");
    await page.close();
  });

  it("closes the report opened from the run history when its flow is chosen, with no run shown", async () => {
    const stored = {
      id: "00000000-0000-4000-8000-000000000001",
      flowId: "f1",
      flow: "Flow f1",
      status: "completed",
      startedAt: "2026-01-01T00:00:00.000Z",
      durationMs: 5,
      steps: [],
    };
    const { page } = await openFlows(threeSteps(), {
      list_flow_reports: { replyText: JSON.stringify([stored]) },
    });
    const history = page.locator(".flow-run-history");
    await history.locator("li button").click();
    await expect.poll(() => history.textContent()).toContain('"durationMs"');
    await choose(page, "Flow f1");
    await expect.poll(() => history.textContent()).not.toContain('"durationMs"');
    await expect(history.locator("li").count()).resolves.toBe(1);
    await page.close();
  });
});

describe("the toolbar", () => {
  it("holds the run settings, which open as a row of their own below its controls", async () => {
    const { page, saved } = await openFlows(threeSteps());
    // Wide enough for the toolbar's controls to share one row.
    await page.setViewportSize({ width: 1600, height: 900 });
    const toolbar = page.locator(".flow-toolbar");
    const settings = toolbar.locator(".flow-run-settings");
    const run = (await runButton(page).boundingBox())!;
    const closed = (await settings.locator("summary").boundingBox())!;
    expect(Math.abs(closed.y + closed.height / 2 - (run.y + run.height / 2))).toBeLessThan(4);

    await settings.locator("summary").click();
    await settings.getByLabel("Flow description").fill("Checks the checkout");
    const bar = (await toolbar.boundingBox())!;
    const fields = (await settings.locator("fieldset").boundingBox())!;
    expect(fields.y).toBeGreaterThanOrEqual(run.y + run.height);
    expect(fields.y + fields.height).toBeLessThanOrEqual(bar.y + bar.height);
    expect(fields.width).toBeGreaterThan(bar.width * 0.9);
    await expect
      .poll(async () => (await saved())?.flows?.[0].description)
      .toBe("Checks the checkout");
    await page.close();
  });
});

describe("the Browser preview", () => {
  it("prepares flows but offers no run", async () => {
    const { page } = await open({ desktop: false });
    await page.getByRole("button", { name: "Flows", exact: true }).click();
    await page.getByRole("button", { name: "New flow", exact: true }).click();
    await expect(runButton(page).isDisabled()).resolves.toBe(true);
    await expect(
      page.getByRole("button", { name: "Debug", exact: true }).isDisabled(),
    ).resolves.toBe(true);
    await expect(page.locator(".flows-page").textContent()).resolves.toContain(
      "You can prepare flows here. Open the desktop app to run real requests.",
    );
    await page.close();
  });
});
