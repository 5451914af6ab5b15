// Figure of the Flows page in Chromium: selecting a flow of 100 steps with 50 tests each, from the
// click on its list entry to the paint that shows its board and step editor. The page is mounted
// on its own into the page of the built interface (see flowsPageMount.ts).
import type { Page } from "playwright-core";
import { describe, it } from "vitest";
import { open, useInterfaceSession } from "../e2e/session";
import { flowsPageMount } from "./flowsPageMount";
import { report } from "./report";

useInterfaceSession();

// Runs in the page: a workspace of 20 requests, a small flow and a flow of 100 steps × 50 tests.
function makeWorkspace(): void {
  const requests = Array.from({ length: 20 }, (_, index) => ({
    id: `r${index}`,
    name: `İstek ${index}`,
    method: "GET",
    url: `https://api.test/items/${index}`,
    headers: [],
    query: [],
    body: "",
    bodyType: "none",
    folder: "",
    timeout: 30,
  }));
  const test = (id: string) => ({
    id,
    name: "Başarılı HTTP yanıtı",
    enabled: true,
    target: "status",
    operator: "equals",
    path: "",
    expected: "2xx",
  });
  const flow = (id: string, steps: number) => ({
    id,
    name: id,
    description: "",
    failurePolicy: "stop",
    variableScope: "run",
    environments: {},
    steps: Array.from({ length: steps }, (_, index) => ({
      id: `${id}-s${index}`,
      collectionId: "c1",
      requestId: `r${index % 20}`,
      name: "",
      enabled: true,
      breakpoint: false,
      delayMs: 0,
      assertions: Array.from({ length: 50 }, (_, test_) => test(`t${test_}`)),
    })),
  });
  (window as unknown as { __workspace: object }).__workspace = {
    version: 1,
    activeId: "r0",
    collections: [{ id: "c1", name: "Koleksiyon", requests, variables: [] }],
    flows: [flow("small", 1), flow("large", 100)],
  };
}

type Mounted = {
  __flows: { show(workspace: object): void; clear(): void };
  __workspace: object;
};

// From the click on the large flow's entry to the paint after its board is in the document.
async function selectToPaint(page: Page): Promise<number> {
  return page.evaluate(async () => {
    const w = window as unknown as Mounted;
    w.__flows.clear();
    w.__flows.show(structuredClone(w.__workspace));
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const entry = document.querySelectorAll<HTMLElement>(".flow-entry")[1];
    const start = performance.now();
    entry.click();
    return new Promise<number>((resolve) => {
      const check = () => {
        if (document.querySelectorAll(".flow-node").length < 100) {
          return requestAnimationFrame(check);
        }
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
      };
      check();
    });
  });
}

describe("Flows page", () => {
  it("measures", async () => {
    const { page } = await open({ desktop: true });
    const { script, style } = await flowsPageMount();
    await page.addStyleTag({ content: style });
    await page.evaluate(script);
    await page.evaluate(makeWorkspace);
    const samples: number[] = [];
    for (let run = 0; run < 7; run += 1) samples.push(await selectToPaint(page));
    report("Selecting a flow of 100 steps × 50 tests, click to paint", samples, 200);
  });
});
