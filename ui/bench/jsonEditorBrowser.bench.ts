// Figures of the JSON body editor in Chromium on a body at its limits (998,042 characters, 3,992
// nodes): the table view from the click on " Table / Tree" to the paint that shows its rows, and
// one key typed into a value field until the paint after it. The editor is reached as a user
// reaches it, under the request editor's tab "Body" of a request whose body type is "json".
import type { Page } from "playwright-core";
import { describe, it } from "vitest";
import type { Workspace } from "../src/core/workspace";
import { savedRequest } from "../tests/support/workspaceRecords";
import { open, useInterfaceSession } from "../e2e/session";
import { largeJsonBody } from "./largeJsonBody";
import { report } from "./report";

useInterfaceSession();

const workspace: Workspace = {
  version: 1,
  activeId: "r1",
  collections: [
    {
      id: "api",
      name: "API",
      requests: [
        { ...savedRequest("r1", "Bulk import", "POST"), bodyType: "json", body: largeJsonBody() },
      ],
      variables: [],
    },
  ],
};
const workspaceText = JSON.stringify(workspace);

type Timed = { __took?: number };

// Notes in the page, from the event's time stamp, when the frame after `ready` holds has been
// painted.
function timeToPaint(target: Element, [type, ready]: readonly [string, string | null]): void {
  target.addEventListener(
    type,
    (event) => {
      const start = event.timeStamp;
      const w = window as unknown as Timed;
      w.__took = undefined;
      const check = () => {
        if (ready !== null && !document.querySelector(ready)) return requestAnimationFrame(check);
        requestAnimationFrame(() => setTimeout(() => (w.__took = performance.now() - start)));
      };
      check();
    },
    { once: true },
  );
}

const took = (page: Page) =>
  page
    .waitForFunction(() => (window as unknown as Timed).__took)
    .then((handle) => handle.jsonValue() as Promise<number>);

describe("JSON body editor on a 1 MB body of 4,000 nodes, in Chromium", () => {
  it("measures", async () => {
    const opens: number[] = [];
    const edits: number[] = [];
    for (let run = 0; run < 5; run += 1) {
      const { page } = await open({
        desktop: true,
        shell: { load_workspace: { replyFrom: "__benchWorkspace" } },
        exposed: { __benchWorkspace: () => workspaceText },
      });
      await page.getByRole("tab", { name: "Body", exact: true }).click();
      const editor = page.locator(".json-body-editor");
      const tableButton = editor.getByRole("button", { name: "Table / Tree" });
      await tableButton.evaluate(timeToPaint, ["click", ".json-row"] as const);
      await tableButton.click();
      opens.push(await took(page));
      const field = editor.getByLabel("name value", { exact: true }).first();
      for (let key = 0; key < 5; key += 1) {
        await field.evaluate(timeToPaint, ["input", null] as const);
        await field.press(String(key));
        edits.push(await took(page));
      }
      await page.close();
    }
    report("table view, click to the paint of its rows", opens, 1000);
    report("one edit, key to the paint after it (autosave included when it falls in)", edits, 100);
  });
});
