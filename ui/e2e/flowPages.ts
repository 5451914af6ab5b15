// Workspaces with flows and the Flows page opened on them, for the browser tests of the page.
import { expect } from "vitest";
import type { Flow } from "../src/core/flowRecords";
import type { SavedRequest, Workspace } from "../src/core/workspace";
import { collection, savedRequest } from "../tests/support/workspaceRecords";
import { calls, jsonResponse, lastSaved, open, type OpenOptions } from "./session";

export const request = (id: string, extra: Partial<SavedRequest> = {}): SavedRequest => ({
  ...savedRequest(id, `Request ${id}`),
  url: `https://api.test/${id}`,
  ...extra,
});

// A flow of one step per request id, in that order, all in the collection "api".
export const flow = (id: string, requestIds: string[], extra: Partial<Flow> = {}): Flow => ({
  id,
  name: `Flow ${id}`,
  description: "",
  failurePolicy: "stop",
  steps: requestIds.map((requestId, index) => ({
    id: `${id}-s${index + 1}`,
    collectionId: "api",
    requestId,
    name: "",
    enabled: true,
    breakpoint: false,
    delayMs: 0,
    assertions: [],
  })),
  ...extra,
});

export const workspaceOf = (requests: SavedRequest[], flows: Flow[]): Workspace => ({
  version: 1,
  activeId: requests[0].id,
  collections: [collection("api", "API", { requests })],
  tabs: [requests[0].id],
  flows,
});

export { calls, jsonResponse as responseOf, lastSaved };

export interface FlowsOptions {
  // The page shown once loaded; the Flows page unless told.
  startOn?: "flows" | "requests";
}

// Opens the window on the workspace with the shell's behaviours (stored reports listed as none
// unless told), and shows the Flows page.
export async function openFlows(
  workspace: Workspace,
  shell: OpenOptions["shell"] = {},
  { startOn = "flows" }: FlowsOptions = {},
) {
  const { page, problems } = await open({
    desktop: true,
    shell: {
      load_workspace: { replyText: JSON.stringify(workspace) },
      list_flow_reports: { reply: [] },
      ...shell,
    },
  });
  await page.locator(`[data-request-id="${workspace.activeId}"]`).first().waitFor();
  await expect.poll(async () => (await calls(page, "save_workspace")).length).toBeGreaterThan(0);
  if (startOn === "flows") {
    await page.getByRole("button", { name: "Flows", exact: true }).click();
    await page.locator(".flows-page .flow-toolbar").waitFor();
  }
  return { page, problems, saved: () => lastSaved(page) };
}
