// @vitest-environment jsdom
import { act, StrictMode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DesktopBridge } from "../src/core/shell";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
// Each test loads the whole interface afresh, which takes seconds while other files run.
vi.setConfig({ testTimeout: 30_000 });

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
  // jsdom lays nothing out.
  Element.prototype.scrollIntoView = () => {};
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
  const { AppRoot } = await import("../src/app/AppRoot");
  root = createRoot(container);
  await act(async () =>
    root!.render(
      <StrictMode>
        <AppRoot />
      </StrictMode>,
    ),
  );
  // The load answers on a later turn; the frame shows once it has.
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

const press = (key: string, options: KeyboardEventInit = {}) => {
  const event = new KeyboardEvent("keydown", { key, cancelable: true, bubbles: true, ...options });
  act(() => {
    window.dispatchEvent(event);
  });
  return event;
};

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

  it("opens the settings page on the menu event", async () => {
    const shell = fakeShell();
    await mount(shell.bridge);
    await act(async () => {
      shell.emit("tolvane-open-settings");
      await import("../src/pages/SettingsPage");
    });
    expect(container.querySelector(".settings-page")).not.toBeNull();
  });

  it("saves the workspace, then quits, once for two quick save-and-exit events", async () => {
    const shell = fakeShell();
    await mount(shell.bridge);
    // An autosave may already have run on a slow machine; what counts is what the exits do.
    const before = shell.calls.length;
    await act(async () => {
      shell.emit("tolvane-save-and-exit");
      shell.emit("tolvane-save-and-exit");
      await new Promise((resolve) => setTimeout(resolve, 10));
    });
    const loads = shell.calls.slice(0, before).filter(([name]) => name === "load_workspace");
    expect(loads).toHaveLength(2);
    const closing = shell.calls
      .slice(before)
      .map(([name]) => name)
      .filter((name) => name !== "set_app_language");
    expect(closing).toEqual(["save_workspace", "quit_app"]);
  });
});

describe("window shortcuts", () => {
  beforeEach(() => {
    languages = ["tr-TR"];
  });

  it.each<[string, string, KeyboardEventInit, boolean]>([
    ["Ctrl+W on the History page does nothing", "history", { key: "w", ctrlKey: true }, false],
    [
      "Ctrl+Enter on the Settings page is swallowed",
      "settings",
      { key: "Enter", ctrlKey: true },
      true,
    ],
    ["Ctrl+Shift+I opens nothing", "requests", { key: "I", ctrlKey: true, shiftKey: true }, false],
  ])("%s", async (_, page, options, prevented) => {
    await mount();
    if (page === "history") {
      act(() => container.querySelector<HTMLButtonElement>('[aria-label="Geçmiş"]')!.click());
    }
    if (page === "settings") press(",", { ctrlKey: true });
    const event = press(options.key!, options);
    expect(event.defaultPrevented).toBe(prevented);
    expect(container.querySelector('[role="dialog"]')).toBeNull();
  });

  it("Cmd+K opens the palette, whose own Cmd+K closes it again", async () => {
    await mount();
    expect(press("K", { metaKey: true }).defaultPrevented).toBe(true);
    const palette = container.querySelector(".command-palette");
    expect(palette?.getAttribute("aria-label")).toBe("Komut araması");
    const search = palette!.querySelector("input")!;
    act(() => {
      search.dispatchEvent(
        new KeyboardEvent("keydown", { key: "k", metaKey: true, bubbles: true, cancelable: true }),
      );
    });
    expect(container.querySelector(".command-palette")).toBeNull();
  });

  it("Ctrl+i opens the import dialog and Escape closes it", async () => {
    await mount();
    expect(press("i", { ctrlKey: true }).defaultPrevented).toBe(true);
    expect(container.querySelector('[role="dialog"]')?.getAttribute("aria-label")).toBe(
      "İçe aktar",
    );
    expect(press("Escape").defaultPrevented).toBe(false);
    expect(container.querySelector('[role="dialog"]')).toBeNull();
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

  it("shows the no-request screen with its icon, heading and button", async () => {
    localStorage.setItem(
      "zintu-preview",
      JSON.stringify({
        version: 1,
        activeId: "",
        collections: [{ id: "c", name: "Empty", requests: [], variables: [] }],
      }),
    );
    try {
      await mount();
      const screen = container.querySelector(".no-request")!;
      expect(screen.querySelector(":scope > svg")).not.toBeNull();
      expect(screen.querySelector("h2")!.textContent).toBe("Create a new request");
      expect(screen.querySelector("button")!.textContent).toBe(" New request");
    } finally {
      localStorage.removeItem("zintu-preview");
    }
  });

  it("adds a request from the sidebar and saves it under the preview key", async () => {
    await mount();
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      const before = container.querySelectorAll(".request-editor").length;
      act(() =>
        [...container.querySelectorAll<HTMLButtonElement>(".sidebar-actions button")][0].click(),
      );
      expect(before).toBe(1);
      expect(
        container.querySelector<HTMLInputElement>('input[aria-label="Request name"]')?.value,
      ).toBe("New request");
      await act(async () => {
        await vi.advanceTimersByTimeAsync(500);
      });
      const stored = JSON.parse(localStorage.getItem("zintu-preview")!);
      expect(stored.collections[0].requests).toHaveLength(2);
    } finally {
      vi.useRealTimers();
    }
  });
});
