// What the Flows page shows of a run, in Chromium with a fake desktop shell: the inspected
// request masked until revealed, the report stored when the run ends and listed in the run
// history, a refused save, the summary saved as a file, and closing the window while a run's
// report is still being stored.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { Workspace } from "../src/core/workspace";
import { calls, flow, openFlows, request, responseOf, workspaceOf } from "./flowPages";
import {
  behave,
  release,
  requestClose,
  shellNames,
  shellTimings,
  useInterfaceSession,
} from "./session";

useInterfaceSession();

const twoSteps = (): Workspace =>
  workspaceOf([request("r1"), request("r2")], [flow("f1", ["r1", "r2"])]);

const runButton = (page: Page) => page.getByRole("button", { name: "Run", exact: true });
const badge = (page: Page) => page.locator(".flow-phase");
const node = (page: Page, position: number) => page.locator(".flow-node").nth(position - 1);
const result = (page: Page) => page.locator(".flow-result");
const errorLine = (page: Page) => page.locator(".flow-message.error");

async function runToEnd(page: Page) {
  await runButton(page).click();
  await expect.poll(() => badge(page).textContent()).toBe("Completed · 2/2");
}

// One step whose test expects the status 200.
const withTest = (): Workspace => {
  const workspace = workspaceOf([request("r1")], [flow("f1", ["r1"])]);
  workspace.flows![0].steps[0].assertions = [
    {
      id: "a1",
      name: "ok",
      enabled: true,
      target: "status",
      operator: "equals",
      path: "",
      expected: "200",
    },
  ];
  return workspace;
};

interface StoredReport {
  id: string;
  startedAt?: string;
  status: string;
  steps: { status: string; tests: { passed: boolean }[] }[];
}

describe("inspecting a step", () => {
  const secrets = ["Bearer tok-7781", "key-5521", "alice", "pw-3318"];
  const withSecrets = (): Workspace =>
    workspaceOf(
      [
        request("r1", {
          url: "https://alice:pw-3318@api.test/r1",
          headers: [{ id: "h1", key: "Authorization", value: "Bearer tok-7781", enabled: true }],
          query: [{ id: "q1", key: "api_key", value: "key-5521", enabled: true }],
        }),
        request("r2"),
      ],
      [flow("f1", ["r1", "r2"])],
    );

  it("masks the header, the key and the user info until revealed, and again on another step", async () => {
    const { page } = await openFlows(withSecrets(), {
      send_request: { reply: responseOf({ ok: true }) },
    });
    await runToEnd(page);
    const sent = (await calls(page, "send_request"))[0].input as { url: string };
    expect(sent.url).toContain("alice:pw-3318@");

    await node(page, 1).click();
    await expect.poll(() => result(page).textContent()).toContain("Outgoing request");
    const masked = (await result(page).textContent())!;
    for (const secret of secrets) expect(masked).not.toContain(secret);
    // The viewer numbers its lines; the header's value is the line after its name.
    expect(masked).toMatch(/"Authorization",\d+\s*"••••"/);
    expect(masked).toContain(
      "https://%E2%80%A2%E2%80%A2%E2%80%A2%E2%80%A2:%E2%80%A2%E2%80%A2%E2%80%A2%E2%80%A2@api.test/r1?api_key=%E2%80%A2%E2%80%A2%E2%80%A2%E2%80%A2",
    );

    await page.getByRole("button", { name: "Show sensitive values", exact: true }).click();
    await expect.poll(() => result(page).textContent()).toContain("Bearer tok-7781");
    const revealed = (await result(page).textContent())!;
    for (const secret of secrets) expect(revealed).toContain(secret);

    await node(page, 2).click();
    await node(page, 1).click();
    await expect.poll(() => result(page).textContent()).toContain("Show sensitive values");
    for (const secret of secrets) expect(await result(page).textContent()).not.toContain(secret);
    await page.close();
  });

  it("hides revealed values when the page is left and shown again", async () => {
    const { page } = await openFlows(withSecrets(), {
      send_request: { reply: responseOf({ ok: true }) },
    });
    await runToEnd(page);
    await node(page, 1).click();
    await page.getByRole("button", { name: "Show sensitive values", exact: true }).click();
    await expect.poll(() => result(page).textContent()).toContain("Bearer tok-7781");
    await page.getByRole("button", { name: "Collections", exact: true }).click();
    await page.getByRole("button", { name: "Flows", exact: true }).click();
    await expect.poll(() => result(page).textContent()).toContain("Show sensitive values");
    expect(await result(page).textContent()).not.toContain("Bearer tok-7781");
    await page.close();
  });
});

describe("the run's report", () => {
  it("is stored when the run ends, then listed in the run history", async () => {
    const { page } = await openFlows(twoSteps(), {
      send_request: { reply: responseOf({ ok: true }) },
      save_flow_report: { held: true },
    });
    await runToEnd(page);
    await expect.poll(async () => (await calls(page, "save_flow_report")).length).toBe(1);
    const [{ report }] = (await calls(page, "save_flow_report")) as {
      report: { id: string; flowId: string; status: string };
    }[];
    expect([report.flowId, report.status]).toEqual(["f1", "completed"]);
    const listedBefore = (await calls(page, "list_flow_reports")).length;
    await behave(page, "list_flow_reports", { replyText: JSON.stringify([report]) });
    await release(page, "save_flow_report");

    await expect
      .poll(() => page.locator(".flow-run-history h3").textContent())
      .toBe("Run history · 1 record");
    const listings = await calls(page, "list_flow_reports");
    expect(listings.slice(listedBefore)).toEqual([{ flowId: "f1" }]);
    const names = await shellNames(page);
    expect(names.lastIndexOf("list_flow_reports")).toBeGreaterThan(
      names.indexOf("save_flow_report"),
    );
    await expect(page.locator(".flow-run-history li").textContent()).resolves.toMatch(
      / · Completed · 0 passed tests$/,
    );
    await page.close();
  });

  it("opens a stored report from the history, closes it on a second choice and on a new run", async () => {
    const { page } = await openFlows(twoSteps(), {
      send_request: { reply: responseOf({ ok: true }) },
      save_flow_report: { held: true },
    });
    await runToEnd(page);
    await expect.poll(async () => (await calls(page, "save_flow_report")).length).toBe(1);
    const [{ report }] = (await calls(page, "save_flow_report")) as { report: unknown }[];
    await behave(page, "list_flow_reports", { replyText: JSON.stringify([report]) });
    await behave(page, "save_flow_report", {});
    await release(page, "save_flow_report");
    const entry = page.locator(".flow-run-history li button");
    await entry.click();
    await expect.poll(() => page.locator(".flow-run-history").textContent()).toContain('"flowId"');
    await entry.click();
    await expect
      .poll(() => page.locator(".flow-run-history").textContent())
      .not.toContain('"flowId"');
    await entry.click();
    await expect.poll(() => page.locator(".flow-run-history").textContent()).toContain('"flowId"');
    await runButton(page).click();
    await expect.poll(async () => (await calls(page, "save_flow_report")).length).toBe(2);
    await expect
      .poll(() => page.locator(".flow-run-history").textContent())
      .not.toContain('"flowId"');
    await page.close();
  });

  it("lists stored reports newest first, compared with the previous one", async () => {
    const { page } = await openFlows(withTest(), {
      send_request: { reply: responseOf({ ok: true }) },
    });
    await runButton(page).click();
    await expect.poll(async () => (await calls(page, "save_flow_report")).length).toBe(1);
    const [{ report }] = (await calls(page, "save_flow_report")) as { report: StoredReport }[];
    // A newer run of the same flow, stored without its start, whose one test failed.
    const newer = structuredClone(report);
    newer.id = "00000000-0000-4000-8000-000000000001";
    delete newer.startedAt;
    newer.status = "failed";
    newer.steps[0].status = "failed";
    newer.steps[0].tests[0].passed = false;
    await behave(page, "list_flow_reports", { replyText: JSON.stringify([newer, report]) });
    await page.getByRole("button", { name: "Collections", exact: true }).click();
    await page.getByRole("button", { name: "Flows", exact: true }).click();

    const history = page.locator(".flow-run-history");
    await expect
      .poll(() => history.locator("h3").textContent())
      .toBe("Run history · 2 records · 1 new failing test compared with the previous run");
    const entries = await history.locator("li").allTextContents();
    expect(entries[0]).toBe("Run · Failed · 0 passed tests");
    expect(entries[1]).toMatch(/ · Completed · 1 passed test$/);
    await page.close();
  });

  it("leaves room for the board beside a history of fifty reports", async () => {
    const stored = Array.from({ length: 50 }, (_, index) => ({
      id: `00000000-0000-4000-8000-${String(index).padStart(12, "0")}`,
      flowId: "f1",
      flow: "Flow f1",
      status: "completed",
      startedAt: new Date(Date.UTC(2026, 0, 1, 0, index)).toISOString(),
      durationMs: 5,
      steps: [],
    }));
    const { page } = await openFlows(twoSteps(), {
      list_flow_reports: { replyText: JSON.stringify(stored) },
    });
    const history = page.locator(".flow-run-history");
    await expect
      .poll(() => history.locator("h3").textContent())
      .toMatch(/^Run history · 50 records/);
    const board = (await page.locator(".flow-board").boundingBox())!;
    expect(board.height).toBeGreaterThanOrEqual(150);
    expect(board.y + 150).toBeLessThanOrEqual(page.viewportSize()!.height);
    const last = history.locator("li").last();
    await last.scrollIntoViewIfNeeded();
    const entry = (await last.boundingBox())!;
    expect(entry.y + entry.height).toBeLessThanOrEqual(page.viewportSize()!.height);
    await page.close();
  });

  it("keeps the results shown when the store refuses it", async () => {
    const { page } = await openFlows(twoSteps(), {
      send_request: { reply: responseOf({ ok: true }) },
      save_flow_report: { reject: "The disk is full." },
    });
    await runToEnd(page);
    await expect
      .poll(() => errorLine(page).textContent())
      .toBe("Could not save flow summary: The disk is full.");
    for (const position of [1, 2]) {
      await expect(node(page, position).textContent()).resolves.toContain("Passed · 200 · 12 ms");
    }
    expect(await badge(page).textContent()).toBe("Completed · 2/2");
    await page.close();
  });

  it("is saved as a file under its name, with the stored report's id", async () => {
    const { page } = await openFlows(twoSteps(), {
      send_request: { reply: responseOf({ ok: true }) },
      save_text_file: { reply: true },
    });
    await runToEnd(page);
    await expect.poll(async () => (await calls(page, "save_flow_report")).length).toBe(1);
    await page
      .locator(".flow-toolbar")
      .getByRole("button", { name: "Save summary report", exact: true })
      .click();
    await expect.poll(async () => (await calls(page, "save_text_file")).length).toBe(1);
    const [{ name, contents }] = (await calls(page, "save_text_file")) as {
      name: string;
      contents: string;
    }[];
    const [{ report }] = (await calls(page, "save_flow_report")) as { report: { id: string } }[];
    expect(name).toBe("tolvane-flow-report.json");
    expect((JSON.parse(contents) as { id: string }).id).toBe(report.id);
    await page.close();
  });

  it("shows why the summary file could not be saved", async () => {
    const { page } = await openFlows(twoSteps(), {
      send_request: { reply: responseOf({ ok: true }) },
      save_text_file: { reject: "Permission denied." },
    });
    await runToEnd(page);
    await page.getByRole("button", { name: "Save summary report", exact: true }).click();
    await expect.poll(() => errorLine(page).textContent()).toBe("Permission denied.");
    await page.close();
  });
});

describe("closing the window during a run", () => {
  it("stops a run paused at a breakpoint, sends nothing, and quits after the save", async () => {
    const paused = workspaceOf([request("r1"), request("r2")], [flow("f1", ["r1", "r2"])]);
    paused.flows![0].steps[1].breakpoint = true;
    const { page } = await openFlows(paused, { send_request: { reply: responseOf({ ok: true }) } });
    await runButton(page).click();
    await expect.poll(() => badge(page).textContent()).toBe("Paused · 1/2");
    await requestClose(page);
    await expect.poll(() => shellNames(page)).toContain("quit_app");
    const names = await shellNames(page);
    expect(names.filter((name) => name === "send_request")).toHaveLength(1);
    expect(names.indexOf("save_flow_report")).toBeLessThan(names.indexOf("quit_app"));
    expect(await badge(page).textContent()).toBe("Stopped · 2/2");
    await expect(node(page, 2).textContent()).resolves.toContain("Cancelled");
    await page.close();
  });

  it("stops the run and quits only once its report is stored", async () => {
    const { page } = await openFlows(twoSteps(), {
      send_request: { held: true, reply: responseOf({ ok: true }) },
      save_flow_report: { held: true },
    });
    await runButton(page).click();
    await expect.poll(async () => (await calls(page, "send_request")).length).toBe(1);
    const savesBefore = (await calls(page, "save_workspace")).length;

    await requestClose(page);
    const [{ id }] = await calls(page, "send_request");
    await expect.poll(async () => (await calls(page, "cancel_request")).at(0)).toEqual({ id });
    await expect.poll(async () => (await calls(page, "save_flow_report")).length).toBe(1);
    // The workspace is stored, and the close still waits on the report.
    await expect
      .poll(
        async () =>
          (await shellTimings(page)).filter((t) => t.name === "save_workspace" && t.end).length,
      )
      .toBeGreaterThan(savesBefore);
    expect(await shellNames(page)).not.toContain("quit_app");

    await release(page, "save_flow_report");
    await expect.poll(() => shellNames(page)).toContain("quit_app");
    await page.close();
  });
});
