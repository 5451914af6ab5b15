// Mounting components in jsdom and acting on them as a user would, for the component tests.
import { act, StrictMode, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, vi } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

export interface Mounted {
  container: HTMLElement;
  render(node: ReactNode): void;
  unmount(): void;
}

const live = new Set<Mounted>();

// Each test starts in Turkish, the language of the texts it expects, and ends with its components
// unmounted, the body empty and its spies restored.
export function useComponentTests(): void {
  beforeEach(() => setInterfaceLanguage("tr"));
  afterEach(() => {
    for (const mounted of live) mounted.unmount();
    document.body.replaceChildren();
    vi.restoreAllMocks();
    setInterfaceLanguage("tr");
  });
}

export function mount(node: ReactNode): Mounted {
  const container = document.createElement("div");
  document.body.append(container);
  const root: Root = createRoot(container);
  const render = (next: ReactNode) => act(() => root.render(<StrictMode>{next}</StrictMode>));
  render(node);
  const mounted = {
    container,
    render,
    unmount: () => {
      if (!live.delete(mounted)) return;
      act(() => root.unmount());
      container.remove();
    },
  };
  live.add(mounted);
  return mounted;
}

// Dispatches a key-down on the target; returns the event to look at its default and propagation.
export function press(target: Element, key: string, init: KeyboardEventInit = {}): KeyboardEvent {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  act(() => {
    target.dispatchEvent(event);
  });
  return event;
}

export function fire(target: EventTarget, event: Event): Event {
  act(() => {
    target.dispatchEvent(event);
  });
  return event;
}

export const pointer = (type: string, init: MouseEventInit = {}) =>
  new MouseEvent(type, { bubbles: true, cancelable: true, ...init });

// Types into a field as the browser does: the value changes, the caret moves to the end, and an
// "input" event bubbles.
export function type(field: HTMLInputElement | HTMLTextAreaElement, value: string): void {
  const prototype = Object.getPrototypeOf(field) as object;
  act(() => {
    Object.getOwnPropertyDescriptor(prototype, "value")!.set!.call(field, value);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

// Runs the callbacks queued for the next animation frame.
export async function nextFrame(): Promise<void> {
  await act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));
}
