// @vitest-environment jsdom
import { act, StrictMode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Updater, UpdaterOptions } from "../../src/updates/useUpdateController";
import type { DesktopBridge } from "../../src/core/shell";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const rid = 7;

// The desktop shell's update service as the page sees it: a check offering `version` (or
// nothing), a download that reports its chunks one timer turn apart, and a restart that never
// answers.
function fakeShell(version: string | null, chunks: number[] = [600, 400]) {
  const calls: [string, Record<string, unknown>][] = [];
  const listeners = new Set<(payload: unknown) => void>();
  const emit = (payload: Record<string, unknown>) =>
    listeners.forEach((handler) => handler(payload));
  const pause = () => new Promise((resolve) => setTimeout(resolve, 10));
  let checkReply: () => Promise<unknown> = async () =>
    version === null ? null : { rid, version, currentVersion: "1.9.0", date: null, notes: "" };
  const bridge: DesktopBridge = {
    desktop: true,
    invoke: async (name, args) => {
      calls.push([name, args]);
      if (name === "plugin:updater|check") return checkReply();
      if (name === "plugin:updater|download") {
        const total = chunks.reduce((sum, chunk) => sum + chunk, 0);
        emit({ rid, event: "Started", contentLength: total });
        for (const chunk of chunks) {
          await pause();
          emit({ rid: rid + 1, event: "Progress", chunkLength: 999_999 }); // another update's
          emit({ rid, event: "Progress", chunkLength: chunk });
        }
        emit({ rid, event: "Finished" });
        return null;
      }
      if (name === "restart_app") return new Promise(() => {});
      return null;
    },
    listen: (event, handler) => {
      if (event !== "tolvane-update-download") return () => {};
      listeners.add(handler);
      return () => listeners.delete(handler);
    },
    onCloseRequested: () => () => {},
  };
  const names = () => calls.map(([name]) => name);
  const failChecks = (text: string) => {
    checkReply = () => Promise.reject(text);
  };
  return { bridge, calls, names, failChecks };
}

let root: Root | undefined;
let container: HTMLElement;
let latest: Updater;
let rendered: Updater["update"][];
let saves: number;

const gates = (patch: Partial<UpdaterOptions> = {}): UpdaterOptions => ({
  enabled: true,
  automatic: true,
  sending: false,
  flowActive: false,
  settingsOpen: false,
  dialogOpen: false,
  saveStatus: "saved",
  save: async () => {
    saves += 1;
  },
  ...patch,
});

let render: (options: UpdaterOptions) => void;

async function mount(bridge: DesktopBridge | undefined, options: UpdaterOptions) {
  vi.resetModules();
  if (bridge) window.__TOLVANE_SHELL__ = bridge;
  const { useUpdater } = await import("../../src/updates/useUpdateController");
  function Host({ options }: { options: UpdaterOptions }) {
    latest = useUpdater(options);
    rendered.push(latest.update);
    return null;
  }
  root = createRoot(container);
  render = (next) =>
    act(() =>
      root!.render(
        <StrictMode>
          <Host options={next} />
        </StrictMode>,
      ),
    );
  render(options);
}

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const pressKey = () =>
  act(() => {
    document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "a", bubbles: true }));
  });

beforeEach(() => {
  vi.useFakeTimers();
  rendered = [];
  saves = 0;
  container = document.createElement("div");
  document.body.append(container);
});

afterEach(() => {
  act(() => root?.unmount());
  root = undefined;
  container.remove();
  delete window.__TOLVANE_SHELL__;
  vi.useRealTimers();
});

describe("automatic checks", () => {
  it("checks 10 s after it starts, then every 6 h, each with a 20 s time-out", async () => {
    const shell = fakeShell(null);
    await mount(shell.bridge, gates());
    await advance(9_999);
    expect(shell.calls).toEqual([]);
    await advance(1);
    expect(shell.calls).toEqual([["plugin:updater|check", { timeout: 20_000 }]]);
    expect(latest.update.phase).toBe("current");
    expect(latest.update.lastChecked).toBe(Date.now());
    // Nothing is pending, so the ticks of the 6 h do nothing that needs awaiting.
    act(() => vi.advanceTimersByTime(6 * 3_600_000 - 1));
    expect(shell.calls).toHaveLength(1);
    await advance(1);
    expect(shell.names()).toEqual(["plugin:updater|check", "plugin:updater|check"]);
  }, 20_000); // 21,600 ticks pass meanwhile

  it("runs none while automatic updates are off, and starts again 10 s after they are switched on", async () => {
    const shell = fakeShell(null);
    await mount(shell.bridge, gates({ automatic: false }));
    await advance(60_000);
    expect(shell.calls).toEqual([]);
    render(gates({ automatic: true }));
    await advance(9_999);
    expect(shell.calls).toEqual([]);
    await advance(1);
    expect(shell.names()).toEqual(["plugin:updater|check"]);
  });

  it("shows a check that timed out as the service's text", async () => {
    const shell = fakeShell(null);
    shell.failChecks("Güncelleme denetimi 20000 ms içinde yanıt almadı");
    await mount(shell.bridge, gates());
    await advance(10_000);
    expect(latest.update).toMatchObject({
      phase: "error",
      error: "Güncelleme denetimi 20000 ms içinde yanıt almadı",
    });
  });

  it.each<[string, DesktopBridge | undefined, Partial<UpdaterOptions>]>([
    ["in the Browser preview", undefined, {}],
    ["before the workspace is ready", fakeShell("1.9.1").bridge, { enabled: false }],
  ])("does nothing %s", async (_, bridge, patch) => {
    const invoke = bridge ? vi.spyOn(bridge, "invoke") : null;
    await mount(bridge, gates(patch));
    await advance(60_000);
    expect(invoke?.mock.calls ?? []).toEqual([]);
    expect(latest.update.phase).toBe("idle");
    expect(latest.controller).toBeNull();
  });
});

describe("downloading", () => {
  it("downloads a found update at once, re-rendering only when the shown percentage moves", async () => {
    const chunks = Array.from({ length: 100 }, () => 5); // 500 of 1000 bytes... in 0.5 % steps
    const shell = fakeShell("1.9.1", [...chunks, 500]);
    await mount(shell.bridge, gates({ automatic: false }));
    act(() => latest.check());
    // One chunk per step: a step's state changes reach the screen together.
    for (let step = 0; step < 120; step += 1) await advance(10);
    expect(shell.calls.slice(0, 2)).toEqual([
      ["plugin:updater|check", { timeout: 20_000 }],
      ["plugin:updater|download", { rid }],
    ]);
    expect(latest.update).toMatchObject({ phase: "waiting", version: "1.9.1", downloaded: 1000 });
    expect(latest.hasPending).toBe(true);
    const percents = [...new Set(rendered)]
      .filter((state) => state.phase === "downloading" && state.total)
      .map((state) => Math.round((state.downloaded / state.total!) * 100));
    expect(percents).toEqual([...new Set(percents)]); // no two shown states share a percentage
    expect(percents).toContain(50);
    expect(percents.length).toBeLessThanOrEqual(52);
  });
});

describe("installing", () => {
  // A found update waiting to be installed, found by the check 10 s after the start.
  async function waiting(options: UpdaterOptions) {
    const shell = fakeShell("1.9.1");
    await mount(shell.bridge, options);
    if (!options.automatic) act(() => latest.check());
    await advance(options.automatic ? 10_100 : 100);
    expect(latest.update.phase).toBe("waiting");
    return shell;
  }

  it("installs once the user has been idle for 30 s, a key press starting the wait again", async () => {
    const shell = await waiting(gates());
    await advance(14_900); // 25 s since the start
    pressKey();
    await advance(29_000);
    expect(saves).toBe(0);
    expect(shell.names()).not.toContain("plugin:updater|install");
    await advance(2_000);
    expect(saves).toBe(1);
    expect(shell.calls.slice(2)).toEqual([
      ["plugin:updater|install", { rid }],
      ["restart_app", {}],
    ]);
    expect(latest.update.phase).toBe("restarting");
    expect(latest.applying).toBe(true);
  });

  it.each<[string, Partial<UpdaterOptions>]>([
    ["Settings is open", { settingsOpen: true }],
    ["a request is being sent", { sending: true }],
    ["a flow run is active", { flowActive: true }],
    ["a dialog is open", { dialogOpen: true }],
    ["a change waits for autosave", { saveStatus: "saving" }],
  ])("installs nothing while %s, then at the next second once it is over", async (_, closed) => {
    const shell = await waiting(gates(closed));
    await advance(120_000);
    expect(saves).toBe(0);
    expect(shell.names()).not.toContain("plugin:updater|install");
    render(gates());
    await advance(1_000);
    expect(saves).toBe(1);
    expect(shell.names()).toContain("restart_app");
  });

  it("has each step's overlay text on the screen before that step starts", async () => {
    const shownAt: string[] = [];
    const shell = await waiting(
      gates({
        automatic: false,
        save: async () => {
          shownAt.push(`save: ${latest.update.phase}`);
        },
      }),
    );
    const invoke = shell.bridge.invoke;
    shell.bridge.invoke = (name, args) => {
      if (name === "plugin:updater|install" || name === "restart_app") {
        shownAt.push(`${name}: ${latest.update.phase}`);
      }
      return invoke(name, args);
    };
    act(() => latest.installNow());
    await advance(1_000);
    expect(shownAt).toEqual([
      "save: saving",
      "plugin:updater|install: installing",
      "restart_app: restarting",
    ]);
  });

  it("installs a requested install as soon as it is allowed, without waiting for idleness", async () => {
    const shell = await waiting(gates({ automatic: false, settingsOpen: true }));
    act(() => latest.installNow());
    await advance(5_000);
    expect(saves).toBe(0);
    render(gates({ automatic: false }));
    pressKey();
    await advance(1_000);
    expect(saves).toBe(1);
    expect(shell.names()).toContain("restart_app");
  });
});
