import { describe, expect, it } from "vitest";
import { PointerDrag } from "../../src/components/drag/pointerDrag";

// A drag of subject "s" whose target is whatever the test puts under the pointer (targets are
// strings, the same when equal), logging every effect and moment of its course.
function controller(under: (x: number, y: number) => string | null = () => null) {
  const log: string[] = [];
  const drag = new PointerDrag<string, string, string>({
    targetAt: (x, y, subject) => {
      log.push(`look ${subject} ${x},${y}`);
      return under(x, y);
    },
    sameTarget: (a, b) => a === b,
    show: (subject, target) => log.push(`show ${subject ?? "-"} ${target ?? "-"}`),
    drop: (subject, target) => log.push(`drop ${subject} on ${target}`),
    releaseCapture: (element, pointerId) => log.push(`release ${element} ${pointerId}`),
    started: (subject) => log.push(`started ${subject}`),
    moved: (subject, x, y) => log.push(`moved ${subject} ${x},${y}`),
    missed: (subject, x, y) => log.push(`missed ${subject} ${x},${y}`),
    ended: (subject, x, y) => log.push(`ended ${subject} ${x},${y}`),
  });
  return { drag, log };
}

const belowFifty = (_: number, y: number) => (y > 60 ? "B" : y > 50 ? "A" : null);

describe("a press", () => {
  it("moved less than 6 px and released is a click: only the capture is released", () => {
    const { drag, log } = controller(belowFifty);
    drag.press("s", 1, "el", 0, 0);
    expect(drag.move(3, 4.9)).toBe(false);
    expect(drag.active).toBe(false);
    expect(drag.release(3, 4.9)).toBe(false);
    expect(log).toEqual(["release el 1"]);
  });

  it("becomes a drag at 6 px, shows a target only when it changes, drops after the end", () => {
    const { drag, log } = controller(belowFifty);
    drag.press("s", 1, "el", 0, 0);
    expect(drag.move(0, 6)).toBe(true);
    expect(drag.active).toBe(true);
    drag.move(0, 55);
    drag.move(0, 56);
    expect(log).toEqual([
      "started s",
      "show s -",
      "look s 0,6",
      "moved s 0,6",
      "look s 0,55",
      "show s A",
      "moved s 0,55",
      "look s 0,56",
      "moved s 0,56",
    ]);
    log.length = 0;
    // The target is looked for again where the pointer is released.
    expect(drag.release(0, 65)).toBe(true);
    expect(log).toEqual([
      "look s 0,65",
      "show s B",
      "ended s 0,65",
      "release el 1",
      "show - -",
      "drop s on B",
    ]);
    expect(drag.active).toBe(false);
  });

  it("released over no target is missed before it ends, and drops nothing", () => {
    const { drag, log } = controller();
    drag.press("s", 1, "el", 0, 0);
    drag.move(0, 20);
    log.length = 0;
    expect(drag.release(0, 30)).toBe(true);
    expect(log).toEqual([
      "look s 0,30",
      "missed s 0,30",
      "ended s 0,30",
      "release el 1",
      "show - -",
    ]);
  });

  it("cancelled while active ends where the pointer was, without a drop", () => {
    const { drag, log } = controller(belowFifty);
    drag.press("s", 7, "el", 0, 0);
    drag.move(0, 55);
    log.length = 0;
    drag.cancel();
    expect(log).toEqual(["ended s 0,55", "release el 7", "show - -"]);
    expect(drag.release(0, 55)).toBe(false);
    expect(drag.pointer).toBeNull();
  });

  it("a new press ends the one before it", () => {
    const { drag, log } = controller();
    drag.press("s", 1, "el", 0, 0);
    drag.move(10, 0);
    log.length = 0;
    drag.press("t", 2, "other", 5, 5);
    expect(log).toEqual(["ended s 10,0", "release el 1", "show - -"]);
    expect(drag.pointer).toEqual({ x: 5, y: 5 });
  });

  it("answers only its own pointer, and looks again only while active", () => {
    const { drag, log } = controller(belowFifty);
    expect(drag.owns(1)).toBe(false);
    drag.press("s", 1, "el", 0, 55);
    expect([drag.owns(1), drag.owns(2)]).toEqual([true, false]);
    drag.retarget();
    expect(log).toEqual([]);
  });
});
