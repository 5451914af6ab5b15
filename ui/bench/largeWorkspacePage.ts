// The built interface opened in desktop mode on the large workspace, once the save that follows
// the load has finished, so nothing of the start is left to run when a measurement begins.
import type { Page } from "playwright-core";
import { open } from "../e2e/session";
import type { Workspace } from "../src/core/workspace";
import { largeWorkspace } from "./largeWorkspace";

// The text of each document asked for, made once per file.
const texts = new Map<() => Workspace, string>();

export async function openLargeWorkspace(
  document: () => Workspace = largeWorkspace,
): Promise<Page> {
  const text = texts.get(document) ?? JSON.stringify(document());
  texts.set(document, text);
  const { page } = await open({
    desktop: true,
    shell: {
      load_workspace: { replyFrom: "__benchWorkspace" },
      list_flow_reports: { reply: [] },
    },
    exposed: { __benchWorkspace: () => text },
  });
  await page.locator(".url-row .url-field").waitFor();
  await page.waitForFunction(() =>
    (
      window as unknown as { __fakeShell: { timings: { name: string; end?: number }[] } }
    ).__fakeShell.timings.some((timing) => timing.name === "save_workspace" && timing.end),
  );
  return page;
}
