// Figures of the response pane and the History page in Chromium: a 5 MiB JSON response from
// arrival to painted, switching Pretty and Raw, searching 50,000 lines, the work of one scroll
// step, and a History page of 30 entries. The components are mounted on their own into the page
// of the built interface (see responseMount.ts), with the fake desktop shell answering the
// history commands.
import type { Page } from "playwright-core";
import { describe, it } from "vitest";
import { open, useInterfaceSession } from "../e2e/session";
import { report } from "./report";
import { responseMount } from "./responseMount";

useInterfaceSession();

const mebibytes5 = 5 * 1024 * 1024;

// Runs in the page: a response whose body is about 5 MiB of JSON. "wide": objects of a few
// members, more than 100,000 values in all, so the pretty view falls back to the body as
// received; "lines": fewer, longer members, which the pretty view writes as some 70,000 lines.
function makeResponse(kind: "wide" | "lines"): void {
  const size = 5 * 1024 * 1024;
  const items: string[] = [];
  let length = 2;
  for (let i = 0; length < size; i += 1) {
    const item =
      kind === "wide"
        ? `{"id":${i},"name":"item ${i}","tags":["a","b"],"price":${i}.25,"active":true}`
        : `{"id":${i},"name":"item ${i} ${"y".repeat(300)}","ok":false}`;
    items.push(item);
    length += item.length + 1;
  }
  const body = `[${items.join(",")}]`;
  (window as unknown as { __body: object }).__body = {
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
  };
}

// Resolves after the next paint once the selector matches.
function paintedWhen(selector: string, count = 1): Promise<number> {
  return new Promise((resolve) => {
    const check = () => {
      if (document.querySelectorAll(selector).length < count) return requestAnimationFrame(check);
      requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0));
    };
    check();
  });
}

type Mounted = {
  __response: {
    showResponse(response: object): void;
    setView(patch: object): void;
    showHistory(): void;
    clear(): void;
  };
  __body: object;
  __paintedWhen: typeof paintedWhen;
};

async function arrivalToPaint(page: Page, run: number): Promise<number> {
  return page.evaluate(async (blanks) => {
    const w = window as unknown as Mounted;
    w.__response.clear();
    // A new body each time (trailing blanks keep it the same JSON), so that nothing computed
    // for an earlier one is reused.
    const body = (w.__body as { body: string }).body + " ".repeat(blanks);
    const response = { ...w.__body, body };
    const start = performance.now();
    w.__response.showResponse(response);
    return (await w.__paintedWhen(".code-line")) - start;
  }, run + 1);
}

async function switchToPaint(page: Page, view: "pretty" | "raw"): Promise<number> {
  return page.evaluate(async (next) => {
    const w = window as unknown as Mounted;
    const start = performance.now();
    w.__response.setView({ view: next });
    return (await w.__paintedWhen(".code-line")) - start;
  }, view);
}

// The work of one scroll step: from the scroll event to the new rows (or, across a single long
// line, the new part of it) laid out. Down by 2,000 pixels a step, or right by 20,000.
async function scrollSteps(page: Page, steps: number, sideways: boolean): Promise<number[]> {
  return page.evaluate(
    async ({ count, across }) => {
      const viewer = document.querySelector<HTMLElement>(".code-viewer")!;
      const shown = () =>
        `${document.querySelector(".code-line-number")?.textContent} ${
          document.querySelector<HTMLElement>(".code-long")?.style.paddingLeft
        }`;
      const samples: number[] = [];
      for (let step = 1; step <= count; step += 1) {
        const before = shown();
        const start = performance.now();
        if (across) viewer.scrollLeft = step * 20_000;
        else viewer.scrollTop = step * 2_000;
        viewer.dispatchEvent(new Event("scroll"));
        await new Promise<void>((resolve) => {
          let polls = 0;
          const settled = () =>
            shown() !== before || (polls += 1) > 500 ? resolve() : setTimeout(settled, 0);
          settled();
        });
        void viewer.querySelector<HTMLElement>(".code-lines")!.offsetHeight;
        samples.push(performance.now() - start);
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
      return samples;
    },
    { count: steps, across: sideways },
  );
}

// Search over the 50,000 laid-out lines, each keystroke to the filtered rows painted.
async function searchToPaint(page: Page, text: string): Promise<number[]> {
  const samples: number[] = [];
  for (let end = 1; end <= text.length; end += 1) {
    samples.push(
      await page.evaluate(
        async (search) => {
          const w = window as unknown as Mounted;
          const start = performance.now();
          w.__response.setView({ search });
          await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
          return performance.now() - start;
        },
        text.slice(0, end),
      ),
    );
  }
  return samples;
}

function historyPage(): { reply: object[] } {
  const entries = Array.from({ length: 500 }, (_, i) => ({
    id: `h${i}`,
    createdAt: 1_765_000_000_000 - i * 60_000,
    name: `Request ${i}`,
    method: ["GET", "POST", "DELETE"][i % 3],
    url: `https://api.test/resources/${i}?page=${i % 7}`,
    status: i % 11 === 0 ? null : 200 + (i % 5) * 100,
    elapsedMs: i % 11 === 0 ? null : 20 + i,
    error: i % 11 === 0 ? "[connection] refused" : null,
    collectionId: "c1",
    environmentId: null,
    requestId: `r${i % 40}`,
  }));
  // The native side answers one page of 30 of them.
  return { reply: entries.slice(0, 30) };
}

async function openMounted(): Promise<Page> {
  const { page } = await open({ desktop: true, shell: { list_history: historyPage() } });
  const { script, style } = await responseMount();
  await page.addStyleTag({ content: style });
  await page.evaluate(script);
  await page.evaluate(`window.__paintedWhen = ${paintedWhen.toString()}`);
  return page;
}

describe("response pane and History page", () => {
  it("measures", async () => {
    const page = await openMounted();
    for (const kind of ["lines", "wide"] as const) {
      await page.evaluate(makeResponse, kind);
      const arrivals: number[] = [];
      for (let run = 0; run < 5; run += 1) arrivals.push(await arrivalToPaint(page, run));
      report(`5 MiB JSON response (${kind}), arrival to painted`, arrivals, 500);
      const switches: number[] = [];
      for (let run = 0; run < 3; run += 1) {
        switches.push(await switchToPaint(page, "raw"), await switchToPaint(page, "pretty"));
      }
      report(`Pretty/Raw switch (${kind})`, switches, 100);
      // The wide body is one line: it scrolls sideways.
      const sideways = kind === "wide";
      const steps = await scrollSteps(page, 30, sideways);
      report(
        `scroll step, event to rows laid out (${kind}${sideways ? ", sideways" : ""})`,
        steps,
        16,
      );
    }
    // A text body of 60,000 short lines: the viewer lays out the first 50,000.
    await page.evaluate(() => {
      const w = window as unknown as { __body: object };
      const body = Array.from({ length: 60_000 }, (_, i) => `line ${i} value ${i % 97}`).join("\n");
      w.__body = { ...w.__body, body, size: body.length, contentType: "text/plain" };
    });
    await arrivalToPaint(page, 0);
    const laidOut = await page.evaluate(
      () => document.querySelector<HTMLElement>(".code-lines")!.getBoundingClientRect().height,
    );
    if (laidOut !== 50_000 * 20) throw new Error(`expected 50,000 lines, not ${laidOut / 20}`);
    report(
      "search over 50,000 lines, keystroke to painted",
      await searchToPaint(page, "line 4"),
      50,
    );

    const pages: number[] = [];
    for (let run = 0; run < 5; run += 1) {
      pages.push(
        await page.evaluate(async () => {
          const w = window as unknown as Mounted;
          w.__response.clear();
          const start = performance.now();
          w.__response.showHistory();
          return (await w.__paintedWhen(".history-item", 30)) - start;
        }),
      );
    }
    report("History page of 30 (500 recorded), mount to painted", pages, 150);
    await page.close();
  });
});
