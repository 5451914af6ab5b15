// Dragging the frame's resize handles: the sidebar's width, the request panel's height and the
// request/response split. The new size goes into the workspace's preferences as the pointer
// moves, at most once per animation frame, and the workspace store saves it after its delay.
import {
  clampPreference,
  defaultPreferences,
  requestPaneRatioRange,
  sidebarWidthRange,
  type Preferences,
} from "../../core/preferences";

export type ResizeKey = "sidebarWidth" | "panelHeight" | "requestPaneRatio";

export function paneRatioFromDrag(start: number, movement: number, width: number): number {
  return clampPreference(
    start + movement / Math.max(width, 1),
    defaultPreferences.requestPaneRatio,
    requestPaneRatioRange.min,
    requestPaneRatioRange.max,
  );
}

// The size `key` takes after the pointer moved by `movement` pixels from where the drag began.
export function resizedValue(
  key: ResizeKey,
  start: number,
  movement: number,
  layoutWidth: number,
  windowHeight: number,
): number {
  switch (key) {
    case "requestPaneRatio":
      return paneRatioFromDrag(start, movement, layoutWidth);
    case "sidebarWidth":
      return Math.max(sidebarWidthRange.min, Math.min(sidebarWidthRange.max, start + movement));
    case "panelHeight":
      // Capped by the window first, then raised to the floor: a low window leaves 100 px.
      return Math.max(100, Math.min(windowHeight - 330, start + movement));
  }
}

export interface ResizeEffects {
  preferences: Preferences; // the normalised preferences when the drag begins
  write(key: ResizeKey, value: number): void;
  hold(on: boolean): void; // the sidebar's interaction hold
  window: Window;
}

interface PointerStart {
  clientX: number;
  clientY: number;
  currentTarget: EventTarget | null;
  preventDefault(): void;
}

export function startPanelResize(
  event: PointerStart,
  key: ResizeKey,
  effects: ResizeEffects,
): void {
  event.preventDefault();
  const { window: win } = effects;
  const vertical = key === "panelHeight";
  const origin = vertical ? event.clientY : event.clientX;
  const start = effects.preferences[key];
  const handle = event.currentTarget;
  const layout = handle instanceof Element ? handle.closest(".request-response-layout") : null;
  const layoutWidth =
    key === "requestPaneRatio" && layout ? layout.getBoundingClientRect().width : 1;
  if (key === "sidebarWidth") effects.hold(true);

  let latest: number | null = null;
  let frame: number | null = null;
  const flush = () => {
    frame = null;
    if (latest !== null) effects.write(key, latest);
    latest = null;
  };
  const move = (moved: PointerEvent) => {
    const movement = (vertical ? moved.clientY : moved.clientX) - origin;
    latest = resizedValue(key, start, movement, layoutWidth, win.innerHeight);
    if (frame === null) frame = win.requestAnimationFrame(flush);
  };
  const end = () => {
    win.removeEventListener("pointermove", move);
    win.removeEventListener("pointerup", end);
    win.removeEventListener("pointercancel", end);
    win.removeEventListener("blur", end);
    if (frame !== null) win.cancelAnimationFrame(frame);
    flush();
    if (key === "sidebarWidth") effects.hold(false);
  };
  win.addEventListener("pointermove", move);
  win.addEventListener("pointerup", end);
  win.addEventListener("pointercancel", end);
  win.addEventListener("blur", end);
}
