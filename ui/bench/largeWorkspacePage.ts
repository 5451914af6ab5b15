// The built interface opened in desktop mode on the large workspace, once the save that follows
// the load has finished, so nothing of the start is left to run when a measurement begins.
import type { Page } from "playwright-core";
import { open } from "../e2e/session";
import { largeWorkspace } from "./largeWorkspace";

let workspaceText: string | undefined;

export async function openLargeWorkspace(): Promise<Page> {
  workspaceText ??= JSON.stringify(largeWorkspace());
  const text = workspaceText;
  const { page } = await open({
    desktop: true,
    shell: { load_workspace: { replyFrom: "__benchWorkspace" } },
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
