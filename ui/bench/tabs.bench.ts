// Bringing the open-tab lists into normal form on the large workspace, which the frame does
// whenever the active request or the collections change. Timed in the page, with the large
// document loaded, on the tab module compiled as it is: the built bundle does not expose it.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { transformWithEsbuild } from "vite";
import { describe, it } from "vitest";
import { largeWorkspace } from "./largeWorkspace";
import { report } from "./report";
import { open, useInterfaceSession } from "../e2e/session";

useInterfaceSession();

const workspaceText = JSON.stringify(largeWorkspace());

// The module as a script that leaves its exports on `window.__tabs`.
async function tabsScript(): Promise<string> {
  const path = resolve(__dirname, "../src/collections/tabs.ts");
  const { code } = await transformWithEsbuild(readFileSync(path, "utf8"), path, {
    format: "iife",
    globalName: "__tabs",
    target: "es2022",
  });
  return code;
}

// Runs in the page: the time of each of `runs` calls of `normaliseTabs` on the large document
// with `open` tabs spread over its collections, a quarter of them pinned, a deleted request among
// them, a stale pin, and an active request not yet open; so each call builds a new list and
// compares it with the stored one.
async function timeNormalisation({
  open,
  runs,
}: {
  open: number;
  runs: number;
}): Promise<number[]> {
  type Page = {
    __tabs: { normaliseTabs: (w: object) => { tabs: string[] } };
    __benchWorkspace: () => Promise<string>;
  };
  const page = window as unknown as Page;
  const { normaliseTabs } = page.__tabs;
  const document = JSON.parse(await page.__benchWorkspace()) as {
    collections: { requests: { id: string }[] }[];
  };
  const ids = document.collections.flatMap((c) => c.requests.map((r) => r.id));
  const step = Math.floor(ids.length / open);
  const chosen = ids.filter((_, i) => i % step === 0).slice(0, open);
  // The stored lists come from the file apart from the requests, as they do after a load.
  const tabs = JSON.parse(JSON.stringify([...chosen, "deleted"])) as string[];
  const pinnedTabs = ["stale", ...tabs.slice(0, Math.floor(open / 4))];
  const activeId = ids[ids.length - 1];
  const samples: number[] = [];
  for (let run = 0; run < runs; run += 1) {
    const start = performance.now();
    const next = normaliseTabs({ ...document, tabs, pinnedTabs, activeId });
    samples.push(performance.now() - start);
    if (next.tabs.length !== open + 1) throw new Error("unexpected normal form");
  }
  return samples;
}

describe("request tabs on a large workspace", () => {
  it("measures", async () => {
    const { page } = await open({
      desktop: true,
      shell: { load_workspace: { replyFrom: "__benchWorkspace" } },
      exposed: { __benchWorkspace: () => workspaceText },
    });
    await page.evaluate(await tabsScript());
    for (const open of [30, 500]) {
      const samples = await page.evaluate(timeNormalisation, { open, runs: 15 });
      report(`open-tab normalisation (10,000 requests, ${open} tabs open)`, samples, 5);
    }
    await page.close();
  });
});
