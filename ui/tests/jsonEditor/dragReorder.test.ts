// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { PointerDrag } from "../../src/components/drag/pointerDrag";
import {
  reorderCourse,
  reorderTargetAt,
  scrollDirection,
  visibleBand,
  type ReorderTarget,
} from "../../src/request/jsonEditor/dragReorder";

// A table of rows 30 px high from y = 0: a and b under the root, x under a.
function table() {
  const scroller = document.createElement("div");
  scroller.innerHTML = `<table><tbody>
    <tr data-json-entry="a" data-json-parent=""><td><span>a</span></td></tr>
    <tr data-json-entry="x" data-json-parent="a"><td>x</td></tr>
    <tr data-json-entry="b" data-json-parent=""><td>b</td></tr>
  </tbody></table>`;
  document.body.replaceChildren(scroller);
  scroller.querySelectorAll("tr").forEach((row, index) => {
    row.getBoundingClientRect = () => new DOMRect(0, index * 30, 300, 30);
  });
  const row = (id: string) => scroller.querySelector(`[data-json-entry="${id}"]`)!;
  return { scroller, row };
}

describe("the target under the pointer", () => {
  it.each<[string, string, string, number, ReorderTarget | null]>([
    ["the upper half of a sibling", "b", "a", 10, { entryId: "a", edge: "before" }],
    ["the lower half of a sibling", "b", "a", 20, { entryId: "a", edge: "after" }],
    ["the exact middle", "a", "b", 75, { entryId: "b", edge: "after" }],
    ["a row of another parent", "b", "x", 40, null],
    ["the dragged row itself", "a", "a", 5, null],
  ])("on %s", (_, dragged, under, y, expected) => {
    const { scroller, row } = table();
    const parent = dragged === "x" ? "a" : "";
    expect(reorderTargetAt(row(under), scroller, dragged, parent, y)).toEqual(expected);
  });

  it("is found from an element inside a row, and not outside the table", () => {
    const { scroller, row } = table();
    expect(reorderTargetAt(row("a").querySelector("span"), scroller, "b", "", 5)).toEqual({
      entryId: "a",
      edge: "before",
    });
    expect(reorderTargetAt(row("a"), document.createElement("div"), "b", "", 5)).toBeNull();
    expect(reorderTargetAt(null, scroller, "b", "", 5)).toBeNull();
  });
});

describe("auto-scroll", () => {
  const tableBox = { top: 100, bottom: 900, left: 50, right: 450 };
  const panel = { top: 200, bottom: 600, left: 0, right: 1000 };
  const window = { width: 1200, height: 500 };

  it("clips the table by the panel and the window", () => {
    expect(visibleBand(tableBox, panel, window)).toEqual({
      top: 200,
      bottom: 500,
      left: 50,
      right: 450,
    });
    expect(visibleBand(tableBox, null, { width: 1200, height: 2000 })).toEqual(tableBox);
  });

  it.each([
    ["near the band's top", 100, 210, -1],
    ["35 px below the top", 100, 235, -1],
    ["36 px below the top", 100, 236, 0],
    ["near the band's bottom", 100, 490, 1],
    ["above the band", 100, 150, 0],
    ["beside the table", 460, 490, 0],
  ])("goes %s", (_, x, y, direction) => {
    const band = visibleBand(tableBox, panel, window);
    expect(scrollDirection(x, y, tableBox, band)).toBe(direction);
  });
});

// A row drag whose target is whatever the test puts under the pointer, logging its effects.
function controller(under: (x: number, y: number) => ReorderTarget | null) {
  const log: string[] = [];
  const course = reorderCourse<string>({
    targetAt: (x, y, id, parentKey) => {
      log.push(`look ${id} in "${parentKey}"`);
      return under(x, y);
    },
    show: (view) =>
      log.push(
        `show ${view.draggingId ?? "-"} ${view.target?.entryId ?? "-"} ${view.target?.edge ?? ""}`.trim(),
      ),
    drop: (parentPath, id, target) =>
      log.push(`drop ${id} in "${parentPath.join("/")}" ${target.edge} ${target.entryId}`),
    releaseCapture: (handle, pointerId) => log.push(`release ${handle} ${pointerId}`),
  });
  return { drag: new PointerDrag(course), log };
}

const onC = (_: number, y: number): ReorderTarget | null =>
  y > 50 ? { entryId: "c", edge: y > 60 ? "after" : "before" } : null;

describe("a row drag", () => {
  it("becomes active at 6 px, follows the target and drops on it", () => {
    const { drag, log } = controller(onC);
    drag.press({ entryId: "a", parentPath: ["p", "q"] }, 1, "handle", 0, 0);
    expect(drag.move(0, 6)).toBe(true);
    drag.move(0, 55);
    drag.move(0, 56);
    expect(drag.release(0, 65)).toBe(true);
    expect(log).toEqual([
      "show a -",
      'look a in "p/q"',
      'look a in "p/q"',
      "show a c before",
      'look a in "p/q"',
      'look a in "p/q"',
      "show a c after",
      "release handle 1",
      "show - -",
      'drop a in "p/q" after c',
    ]);
  });
});
