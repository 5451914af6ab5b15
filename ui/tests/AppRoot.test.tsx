// @vitest-environment jsdom
import { act, StrictMode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DesktopBridge } from "../src/core/shell";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// A stand-in for the desktop shell: records commands and keeps the registered event listeners.
function fakeShell() {
  const calls: [string, Record<string, unknown>][] = [];
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const bridge: DesktopBridge = {
    desktop: true,
    invoke: async (name, args) => {
      calls.push([name, args]);
      return null;
    },
    listen: (event, handler) => {
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set);
      const own = (payload: unknown) => handler(payload);
      set.add(own);
      return () => set.delete(own);
    },
    onCloseRequested: () => () => {},
  };
  const emit = (event: string) => listeners.get(event)?.forEach((handler) => handler(null));
  const count = (event: string) => listeners.get(event)?.size ?? 0;
  return { bridge, calls, emit, count };
}

let languages: string[];
let root: Root | undefined;
let container: HTMLElement;

beforeEach(() => {
  languages = ["en-US", "en"];
  vi.spyOn(navigator, "languages", "get").mockImplementation(() => languages);
  window.matchMedia = vi.fn().mockReturnValue({
    matches: true,
    addEventListener: () => {},
    removeEventListener: () => {},
  });
  container = document.createElement("div");
  document.body.append(container);
});

afterEach(() => {
  act(() => root?.unmount());
  root = undefined;
  container.remove();
  delete window.__TOLVANE_SHELL__;
  vi.restoreAllMocks();
});

async function mount(bridge?: DesktopBridge) {
  vi.resetModules();
  if (bridge) window.__TOLVANE_SHELL__ = bridge;
  const { AppRoot } = await import("../src/AppRoot");
  root = createRoot(container);
  act(() =>
    root!.render(
      <StrictMode>
        <AppRoot />
      </StrictMode>,
    ),
  );
}

describe("AppRoot in the desktop mode", () => {
  it("keeps one listener per event through StrictMode's double effects and none after unmount", async () => {
    const shell = fakeShell();
    await mount(shell.bridge);
    expect(shell.count("tolvane-open-settings")).toBe(1);
    expect(shell.count("tolvane-save-and-exit")).toBe(1);
    act(() => root!.unmount());
    root = undefined;
    expect(shell.count("tolvane-open-settings")).toBe(0);
    expect(shell.count("tolvane-save-and-exit")).toBe(0);
  });

  it("sends the language at first render and again when the system languages change", async () => {
    const shell = fakeShell();
    await mount(shell.bridge);
    expect(document.documentElement.lang).toBe("en");
    expect(shell.calls.filter(([name]) => name === "set_app_language").at(-1)).toEqual([
      "set_app_language",
      { language: "en" },
    ]);
    expect(container.textContent).toContain("Desktop connection ready");

    languages = ["tr-TR"];
    act(() => {
      window.dispatchEvent(new Event("languagechange"));
    });
    expect(document.documentElement.lang).toBe("tr");
    expect(shell.calls.at(-1)).toEqual(["set_app_language", { language: "tr" }]);
    expect(container.textContent).toContain("Masaüstü bağlantısı hazır");
  });

  it("opens the settings page on the menu event and quits once on save-and-exit", async () => {
    const shell = fakeShell();
    await mount(shell.bridge);
    await act(async () => {
      shell.emit("tolvane-open-settings");
      await import("../src/pages/SettingsPage");
    });
    expect(container.querySelector(".settings-page")?.textContent).toBe("Settings");

    act(() => {
      shell.emit("tolvane-save-and-exit");
      shell.emit("tolvane-save-and-exit");
    });
    expect(shell.calls.filter(([name]) => name === "quit_app")).toEqual([["quit_app", {}]]);
  });
});

describe("AppRoot in the Browser preview", () => {
  it("shows the preview and applies language and theme without a bridge", async () => {
    languages = ["tr-TR"];
    await mount();
    expect(container.textContent).toContain("Tarayıcı önizlemesi");
    expect(document.documentElement.lang).toBe("tr");
    expect(document.documentElement.dataset.theme).toBe("dark");
  });
});
