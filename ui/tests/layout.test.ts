// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { defaultPreferences } from "../src/core/preferences";
import {
  paneRatioFromDrag,
  resizedValue,
  startPanelResize,
  type ResizeKey,
} from "../src/app/layout/panelResize";
import { SidebarVisibility } from "../src/app/layout/sidebarVisibility";

describe("resize values", () => {
  it.each<[string, ResizeKey, number, number, number, number, number]>([
    // name, key, start, movement, layout width, window height, expected
    ["sidebar within bounds", "sidebarWidth", 260, 40, 0, 900, 300],
    ["sidebar beyond 420 stops there", "sidebarWidth", 260, 500, 0, 900, 420],
    ["sidebar below 210 stops there", "sidebarWidth", 260, -200, 0, 900, 210],
    ["panel grows", "panelHeight", 190, 60, 0, 900, 250],
    ["panel capped by the window", "panelHeight", 190, 2000, 0, 900, 570],
    ["panel in a 400 px window stays 100", "panelHeight", 190, 50, 0, 400, 100],
    ["panel never below 100", "panelHeight", 190, -500, 0, 900, 100],
    [
      "a quarter of the width from the middle reaches 0.75",
      "requestPaneRatio",
      0.5,
      250,
      1000,
      900,
      0.75,
    ],
    ["further still stops at 0.75", "requestPaneRatio", 0.5, 900, 1000, 900, 0.75],
    ["left stops at 0.25", "requestPaneRatio", 0.5, -900, 1000, 900, 0.25],
  ])("%s", (_, key, start, movement, width, height, expected) => {
    expect(resizedValue(key, start, movement, width, height)).toBeCloseTo(expected, 10);
  });

  it("a zero layout width counts as one pixel", () => {
    expect(paneRatioFromDrag(0.5, 0.1, 0)).toBeCloseTo(0.6, 10);
  });
});

describe("a drag", () => {
  let frames: Array<() => void>;
  beforeEach(() => {
    frames = [];
    vi.spyOn(window, "requestAnimationFrame").mockImplementation((callback) => {
      frames.push(() => callback(0));
      return frames.length;
    });
    vi.spyOn(window, "cancelAnimationFrame").mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  const pointer = (type: string, x: number, y = 0) =>
    window.dispatchEvent(Object.assign(new Event(type), { clientX: x, clientY: y }));

  function drag(key: ResizeKey) {
    const writes: number[] = [];
    const holds: boolean[] = [];
    const handle = document.createElement("div");
    const prevented = vi.fn();
    startPanelResize(
      { clientX: 100, clientY: 100, currentTarget: handle, preventDefault: prevented },
      key,
      {
        preferences: { ...defaultPreferences },
        write: (_, value) => writes.push(value),
        hold: (on) => holds.push(on),
        window,
      },
    );
    expect(prevented).toHaveBeenCalled();
    return { writes, holds };
  }

  it("writes at most once per animation frame, and the last position on release", () => {
    const { writes, holds } = drag("sidebarWidth");
    expect(holds).toEqual([true]);
    pointer("pointermove", 110);
    pointer("pointermove", 120);
    pointer("pointermove", 130);
    expect(writes).toEqual([]);
    frames.shift()!();
    expect(writes).toEqual([290]);
    pointer("pointermove", 140);
    pointer("pointerup", 140);
    expect(writes).toEqual([290, 300]);
    expect(holds).toEqual([true, false]);
    pointer("pointermove", 400);
    frames.forEach((frame) => frame());
    expect(writes).toEqual([290, 300]);
  });

  it.each(["pointercancel", "blur"])("%s ends the drag too", (ending) => {
    const { writes } = drag("panelHeight");
    pointer("pointermove", 0, 150);
    window.dispatchEvent(new Event(ending));
    expect(writes).toEqual([240]);
    pointer("pointermove", 0, 300);
    frames.forEach((frame) => frame());
    expect(writes).toEqual([240]);
  });
});

describe("the auto-hide sidebar", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function sidebar(engaged = () => false) {
    const changes: boolean[] = [];
    const visibility = new SidebarVisibility({
      setTimer: (callback, ms) => setTimeout(callback, ms),
      clearTimer: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
      engaged,
      onChange: (visible) => changes.push(visible),
    });
    return { visibility, changes };
  }

  it("hides 220 ms after the pointer leaves, unless it comes back in time", () => {
    const { visibility } = sidebar();
    visibility.reveal();
    visibility.closeSoon();
    vi.advanceTimersByTime(200);
    visibility.reveal(); // back over the rail
    vi.advanceTimersByTime(500);
    expect(visibility.isVisible()).toBe(true);
    visibility.closeSoon();
    vi.advanceTimersByTime(219);
    expect(visibility.isVisible()).toBe(true);
    vi.advanceTimersByTime(1);
    expect(visibility.isVisible()).toBe(false);
  });

  it("stays while hovered or focused, and while an interaction holds it", () => {
    let engaged = true;
    const { visibility } = sidebar(() => engaged);
    visibility.reveal();
    visibility.closeSoon();
    vi.advanceTimersByTime(300);
    expect(visibility.isVisible()).toBe(true);
    engaged = false;
    visibility.interaction(true);
    vi.advanceTimersByTime(1000);
    expect(visibility.isVisible()).toBe(true);
    visibility.interaction(false); // a resize ended: the close timer starts
    vi.advanceTimersByTime(220);
    expect(visibility.isVisible()).toBe(false);
  });

  it("a reset (a mode change) hides it and cancels the timer", () => {
    const { visibility, changes } = sidebar();
    visibility.toggle();
    visibility.closeSoon();
    visibility.reset();
    vi.advanceTimersByTime(1000);
    expect(changes).toEqual([true, false]);
  });
});
