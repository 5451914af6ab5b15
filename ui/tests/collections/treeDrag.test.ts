// @vitest-environment jsdom
import { describe, expect, it, vi } from "vitest";
import {
  autoScrollStep,
  DragClickGuard,
  dropFeedback,
  dropTargetAt,
  requestDragCourse,
  type DropTarget,
  type RequestDragEvent,
} from "../../src/collections/treeDrag";
import { PointerDrag } from "../../src/components/drag/pointerDrag";

const folderTarget: DropTarget = { key: "c:A", collectionId: "c", folder: "A" };
const before: DropTarget = { ...folderTarget, key: "r2", anchorId: "r2", edge: "before" };
const after: DropTarget = { ...before, edge: "after" };

// A request drag whose drop target is whatever the test puts under the pointer, logging what it
// reports, shows, moves and releases.
function controller(under: (x: number, y: number) => DropTarget | null = () => null) {
  const log: string[] = [];
  const clicks = new DragClickGuard();
  const course = requestDragCourse<string>(
    {
      targetAt: (x, y) => under(x, y),
      report: (event: RequestDragEvent) => log.push(`${event.phase} ${event.x},${event.y}`),
      started: () => log.push("started"),
      show: (view) =>
        log.push(
          `show ${view.draggingId ?? "-"} ${view.shown?.key ?? "-"} ${view.shown?.edge ?? ""}`,
        ),
      move: (id, target) => log.push(`move ${id} to ${target.key} ${target.edge ?? ""}`),
      releaseCapture: (element, pointerId) => log.push(`release ${element} ${pointerId}`),
    },
    clicks,
  );
  return { drag: new PointerDrag(course), clicks, log };
}

describe("a press on a request", () => {
  it("moved 5 px and released is a click: nothing reported, the click is not swallowed", () => {
    const { drag, clicks, log } = controller();
    drag.press("r1", 1, "row", 100, 100);
    expect(drag.move(103, 104)).toBe(false);
    expect(drag.release(103, 104)).toBe(false);
    expect(log).toEqual(["release row 1"]);
    expect(clicks.take(false)).toBe(false);
  });

  it("moved 6 px becomes a drag, and the click after it is swallowed once", () => {
    const { drag, clicks, log } = controller();
    drag.press("r1", 1, "row", 100, 100);
    expect(drag.move(100, 106)).toBe(true);
    expect(drag.active).toBe(true);
    expect(log).toEqual(["started", "show r1 - ", "move 100,106"]);
    expect(drag.release(100, 120)).toBe(true);
    expect(log.slice(3)).toEqual(["drop 100,120", "cancel 100,120", "release row 1", "show - - "]);
    expect(clicks.take(true)).toBe(false);
    expect(clicks.take(false)).toBe(true);
    expect(clicks.take(false)).toBe(false);
  });

  it("released over a target moves the request there after the drag has ended", () => {
    const { drag, log } = controller((_, y) => (y < 50 ? before : folderTarget));
    drag.press("r1", 1, "row", 0, 100);
    drag.move(0, 90);
    drag.move(0, 40);
    drag.move(0, 41);
    expect(log).toEqual([
      "started",
      "show r1 - ",
      "show r1 c:A ",
      "move 0,90",
      "show r1 r2 before",
      "move 0,40",
      "move 0,41",
    ]);
    log.length = 0;
    drag.release(0, 42);
    expect(log).toEqual(["cancel 0,42", "release row 1", "show - - ", "move r1 to r2 before"]);
  });

  it("shows a new target only when its key or edge changes", () => {
    let under: DropTarget = before;
    const { drag, log } = controller(() => under);
    drag.press("r1", 1, "row", 0, 0);
    drag.move(0, 10);
    under = { ...before };
    drag.move(0, 11);
    under = after;
    drag.move(0, 12);
    expect(log.filter((line) => line.startsWith("show"))).toEqual([
      "show r1 - ",
      "show r1 r2 before",
      "show r1 r2 after",
    ]);
  });

  it("cancelled while active reports the cancel and keeps the click swallowed", () => {
    const { drag, clicks, log } = controller(() => folderTarget);
    drag.press("r1", 7, "row", 0, 0);
    drag.move(10, 0);
    log.length = 0;
    drag.cancel();
    expect(log).toEqual(["cancel 10,0", "release row 7", "show - - "]);
    expect(drag.active).toBe(false);
    expect(clicks.take(false)).toBe(true);
  });

  it("cancelled before it became a drag reports nothing", () => {
    const { drag, clicks, log } = controller();
    drag.press("r1", 7, "row", 0, 0);
    drag.cancel();
    expect(log).toEqual(["release row 7"]);
    expect(clicks.take(false)).toBe(false);
  });

  it("a new press forgets a swallowed click that never came", () => {
    const { drag, clicks } = controller();
    drag.press("r1", 1, "row", 0, 0);
    drag.move(0, 30);
    drag.release(0, 30);
    clicks.forget();
    expect(clicks.take(false)).toBe(false);
  });
});

describe("the drop target under the pointer", () => {
  const tree = () => {
    document.body.innerHTML = `
      <div id="tree">
        <div data-request-drop="folder" data-drop-key="c" data-collection-id="c" data-folder="">
          <button id="title"><span id="inner">API</span></button>
        </div>
        <button data-request-drop="folder" data-drop-key="c:A" data-collection-id="c" data-folder="A" id="folder"></button>
        <button data-request-drop="request" data-drop-key="r2" data-collection-id="c" data-folder="A" data-request-id="r2" id="r2"></button>
      </div>
      <div data-request-drop="folder" data-drop-key="x" data-collection-id="x" data-folder="" id="outside"></div>`;
    const r2 = document.getElementById("r2")!;
    vi.spyOn(r2, "getBoundingClientRect").mockReturnValue({ top: 100, height: 30 } as DOMRect);
    return document.getElementById("tree");
  };
  const at = (id: string, y = 0, dragged = "r1") => {
    const root = tree();
    return dropTargetAt(document.getElementById(id), root, dragged, y);
  };

  it.each<[string, string, number, DropTarget | null]>([
    [
      "a collection heading, from inside its title",
      "inner",
      0,
      { key: "c", collectionId: "c", folder: "" },
    ],
    ["a folder row", "folder", 0, folderTarget],
    ["the upper half of a request row", "r2", 114, before],
    ["the lower half of a request row", "r2", 115, after],
    ["a node outside the tree", "outside", 0, null],
  ])("%s", (_, id, y, expected) => {
    expect(at(id, y)).toEqual(expected);
  });

  it("is never the dragged request's own row, nor nothing", () => {
    expect(at("r2", 100, "r2")).toBeNull();
    const root = tree();
    expect(dropTargetAt(null, root, "r1", 0)).toBeNull();
  });

  it("gives each node its feedback class", () => {
    expect(dropFeedback("r2", before)).toBe(" request-drop-before");
    expect(dropFeedback("r2", after)).toBe(" request-drop-after");
    expect(dropFeedback("c:A", folderTarget)).toBe(" folder-drop-target");
    expect(dropFeedback("r3", before)).toBe("");
    expect(dropFeedback("r3", null)).toBe("");
  });
});

describe("auto-scroll", () => {
  const box = { top: 100, bottom: 500, left: 0, right: 260 };
  it.each([
    ["near the top", 100, 120, -8],
    ["just above the top", 100, 70, -8],
    ["36 px inside the top", 100, 136, -8],
    ["37 px inside the top", 100, 137, 0],
    ["in the middle", 100, 300, 0],
    ["near the bottom", 100, 480, 8],
    ["16 px beside the right edge", 276, 480, 8],
    ["17 px beside the right edge", 277, 480, 0],
    ["17 px beside the left edge", -17, 120, 0],
  ])("%s", (_, x, y, step) => {
    expect(autoScrollStep(x, y, box)).toBe(step);
  });
});
