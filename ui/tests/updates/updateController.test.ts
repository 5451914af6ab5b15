import { afterEach, describe, expect, it, vi } from "vitest";
import {
  canInstallUpdate,
  scheduleUpdateChecks,
  startUpdateTicks,
  UpdateController,
  type DownloadEvent,
  type FoundUpdate,
  type InstallGates,
  type Timers,
  type UpdateDependencies,
} from "../../src/updates/updateController";
import type { UpdateState } from "../../src/updates/updateStatus";
import { gate as deferred, type Gate as Deferred } from "../request/runnerFakes";

// An update the fake service found: its download sends `events` and then settles as told.
function found(version = "1.9.1", events: DownloadEvent[] = [], fail?: { download?: unknown }) {
  const calls: string[] = [];
  const update: FoundUpdate & { calls: string[]; installs: Deferred<void>[] } = {
    version,
    calls,
    installs: [],
    download: async (onEvent) => {
      calls.push("download");
      events.forEach(onEvent);
      if (fail?.download !== undefined) throw fail.download;
    },
    install: () => {
      calls.push("install");
      const step = deferred<void>();
      update.installs.push(step);
      return step.promise;
    },
    release: async () => {
      calls.push("release");
    },
  };
  return update;
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

// A controller over fakes; the check, the save and the restart answer as each test tells them.
function harness(overrides: Partial<UpdateDependencies> = {}) {
  const states: UpdateState[] = [];
  const world = { automatic: true, allowed: true, now: 1_700_000_000_000 };
  const checks: Deferred<FoundUpdate | null>[] = [];
  const saves: Deferred<void>[] = [];
  const restarts: Deferred<void>[] = [];
  const controller = new UpdateController({
    check: () => {
      const step = deferred<FoundUpdate | null>();
      checks.push(step);
      return step.promise;
    },
    automatic: () => world.automatic,
    canInstall: () => world.allowed,
    save: () => {
      const step = deferred<void>();
      saves.push(step);
      return step.promise;
    },
    restart: () => {
      const step = deferred<void>();
      restarts.push(step);
      return step.promise;
    },
    now: () => world.now,
    onChange: (state) => states.push(state),
    ...overrides,
  });
  // The phases the views saw, each once per run of equal phases.
  const phases = () =>
    states.map((state) => state.phase).filter((phase, i, all) => i === 0 || all[i - 1] !== phase);
  return { controller, states, world, checks, saves, restarts, phases };
}

// A controller holding a downloaded update of `version`.
async function waitingWith(update: ReturnType<typeof found>, overrides = {}) {
  const h = harness(overrides);
  const checked = h.controller.check(false);
  h.checks[0].resolve(update);
  await checked;
  expect(h.controller.state.phase).toBe("waiting");
  h.states.length = 0;
  return h;
}

describe("checking and downloading", () => {
  it("finds nothing newer: checking, then current with the time of the check", async () => {
    const h = harness();
    const checked = h.controller.check(false);
    expect(h.controller.state).toEqual({ phase: "checking", downloaded: 0 });
    h.checks[0].resolve(null);
    await checked;
    expect(h.phases()).toEqual(["checking", "current"]);
    expect(h.controller.state).toEqual({
      phase: "current",
      downloaded: 0,
      lastChecked: h.world.now,
    });
    expect(h.controller.hasPending).toBe(false);
  });

  it("downloads a found update at once, counting its chunks, and waits with it", async () => {
    const h = harness();
    const update = found("1.9.1", [
      { event: "Started", contentLength: 300 },
      { event: "Progress", chunkLength: 100 },
      { event: "Progress", chunkLength: 250 },
      { event: "Finished" },
    ]);
    const checked = h.controller.check(true);
    h.checks[0].resolve(update);
    await checked;
    expect(h.phases()).toEqual(["checking", "downloading", "waiting"]);
    expect(h.states.map((state) => state.downloaded)).toEqual([0, 0, 0, 100, 350, 350]);
    expect(h.controller.state).toEqual({
      phase: "waiting",
      downloaded: 350,
      total: 300,
      version: "1.9.1",
      lastChecked: h.world.now,
    });
    expect(h.controller.hasPending).toBe(true);
    expect(update.calls).toEqual(["download"]);
  });

  it.each<[string, (h: ReturnType<typeof harness>) => Promise<void>, string[], string]>([
    [
      "a failed check",
      async (h) => h.checks[0].reject("Güncelleme sunucusu 20000 ms içinde yanıt vermedi"),
      ["checking", "error"],
      "Güncelleme sunucusu 20000 ms içinde yanıt vermedi",
    ],
    [
      "a failed download",
      async (h) =>
        h.checks[0].resolve(found("1.9.1", [], { download: new Error("Bağlantı koptu") })),
      ["checking", "downloading", "error"],
      "Bağlantı koptu",
    ],
  ])("%s ends in error with the service's text, nothing pending", async (_, fail, seen, text) => {
    const h = harness();
    const checked = h.controller.check(false);
    await fail(h);
    await checked;
    expect(h.phases()).toEqual(seen);
    expect(h.controller.state.error).toBe(text);
    expect(h.controller.hasPending).toBe(false);
    // The next check starts afresh and clears the error.
    void h.controller.check(true);
    expect(h.controller.state).toMatchObject({ phase: "checking", downloaded: 0 });
    expect(h.controller.state.error).toBeUndefined();
    expect(h.controller.state.total).toBeUndefined();
  });

  it("releases a download that failed", async () => {
    const h = harness();
    const update = found("1.9.1", [], { download: "disk full" });
    const checked = h.controller.check(false);
    h.checks[0].resolve(update);
    await checked;
    expect(update.calls).toEqual(["download", "release"]);
  });

  it("drops an update found by an automatic check after automatic updates were switched off", async () => {
    const h = harness();
    const update = found();
    const checked = h.controller.check(true);
    h.world.automatic = false;
    h.checks[0].resolve(update);
    await checked;
    expect(h.phases()).toEqual(["checking", "idle"]);
    expect(h.controller.state.version).toBeUndefined();
    expect(update.calls).toEqual(["release"]);
  });

  it("refuses a check while one runs, while an update is pending, automatically when off, or once disposed", async () => {
    const h = harness();
    const first = h.controller.check(false);
    await h.controller.check(false);
    expect(h.checks).toHaveLength(1);
    h.checks[0].resolve(found());
    await first;
    await h.controller.check(false);
    expect(h.checks).toHaveLength(1);

    const off = harness();
    off.world.automatic = false;
    await off.controller.check(true);
    expect(off.checks).toHaveLength(0);
    void off.controller.check(false); // a user's check runs with automatic updates off
    expect(off.checks).toHaveLength(1);

    const gone = harness();
    gone.controller.dispose();
    await gone.controller.check(false);
    expect(gone.checks).toHaveLength(0);
  });

  it("releases what a check finds once it has been disposed, and tells no one", async () => {
    const h = harness();
    const update = found();
    const checked = h.controller.check(false);
    h.controller.dispose();
    h.checks[0].resolve(update);
    await checked;
    expect(update.calls).toEqual(["release"]);
    expect(h.phases()).toEqual(["checking"]);
  });
});

describe("installing", () => {
  it("saves, installs, then restarts without waiting for the restart to answer", async () => {
    const update = found();
    const h = await waitingWith(update);
    const installed = h.controller.install(false);
    expect(h.controller.state.phase).toBe("saving");
    expect(h.controller.isApplying).toBe(true);
    h.saves[0].resolve();
    await flush();
    expect(h.controller.state.phase).toBe("installing");
    update.installs[0].resolve();
    await installed; // the restart never answers
    expect(h.phases()).toEqual(["saving", "installing", "restarting"]);
    expect(h.restarts).toHaveLength(1);
    // Restarting: no tick or request starts the install again.
    h.controller.tick(true);
    await h.controller.retry();
    expect(update.calls).toEqual(["download", "install"]);
  });

  it("goes back to waiting when the save took so long that installing is no longer allowed", async () => {
    const update = found();
    const h = await waitingWith(update);
    const installed = h.controller.install(true);
    h.world.allowed = false;
    h.saves[0].resolve();
    await installed;
    expect(h.phases()).toEqual(["saving", "waiting"]);
    expect(update.calls).toEqual(["download"]);
    expect(h.controller.hasPending).toBe(true);
  });

  it.each<
    [
      string,
      (h: Awaited<ReturnType<typeof waitingWith>>, u: ReturnType<typeof found>) => Promise<void>,
      string[],
    ]
  >([
    ["a failed save", async (h) => h.saves[0].reject("Disk dolu"), ["saving", "error"]],
    [
      "a failed install",
      async (h, u) => {
        h.saves[0].resolve();
        await flush();
        u.installs[0].reject("Disk dolu");
      },
      ["saving", "installing", "error"],
    ],
    [
      "a failed restart",
      async (h, u) => {
        h.saves[0].resolve();
        await flush();
        u.installs[0].resolve();
        await flush();
        h.restarts[0].reject("Disk dolu");
      },
      ["saving", "installing", "restarting", "error"],
    ],
  ])("%s keeps the update for the user's retry only", async (_, fail, seen) => {
    const update = found();
    const h = await waitingWith(update);
    const installed = h.controller.install(true);
    await fail(h, update);
    await installed;
    await flush();
    expect(h.phases()).toEqual(seen);
    expect(h.controller.state.error).toBe("Disk dolu");
    expect(h.controller.hasPending).toBe(true);
    // No automatic retry, and no check while the update is pending.
    h.controller.tick(true);
    await h.controller.check(true);
    expect(h.saves).toHaveLength(1);
    expect(h.checks).toHaveLength(1);
    // The user's request tries again.
    void h.controller.retry();
    expect(h.saves).toHaveLength(2);
    expect(h.controller.state.error).toBeUndefined();
  });

  it("installs only when allowed, pending, idle, and automatically only while automatic updates are on", async () => {
    const h = await waitingWith(found());
    h.controller.tick(false);
    expect(h.saves).toHaveLength(0);
    h.world.allowed = false;
    h.controller.tick(true);
    await h.controller.install(false);
    expect(h.saves).toHaveLength(0);
    h.world.allowed = true;
    h.world.automatic = false;
    h.controller.tick(true);
    expect(h.saves).toHaveLength(0);
    void h.controller.install(false);
    expect(h.saves).toHaveLength(1);

    const none = harness();
    await none.controller.install(false);
    none.controller.tick(true);
    expect(none.saves).toHaveLength(0);
  });

  it("releases the pending update when disposed, or once a running install notices", async () => {
    const idle = await waitingWith(found());
    const kept = found();
    const h = await waitingWith(kept);
    idle.controller.dispose();
    const installed = h.controller.install(false);
    h.controller.dispose();
    expect(kept.calls).toEqual(["download"]);
    h.saves[0].resolve();
    await installed;
    expect(kept.calls).toEqual(["download", "release"]);
    expect(h.controller.hasPending).toBe(false);
  });
});

describe("install gates", () => {
  const open: InstallGates = {
    sending: false,
    flowActive: false,
    settingsOpen: false,
    dialogOpen: false,
    busy: false,
    saveStatus: "saved",
  };
  it.each<[string, Partial<InstallGates>]>([
    ["a request is being sent", { sending: true }],
    ["a flow run is active", { flowActive: true }],
    ["Settings is open", { settingsOpen: true }],
    ["a dialog is open", { dialogOpen: true }],
    ["a native call or a draft is open", { busy: true }],
    ["a change waits for autosave", { saveStatus: "saving" }],
    ["the last autosave failed", { saveStatus: "error" }],
    ["nothing was saved yet", { saveStatus: "" }],
  ])("hold an install back while %s", (_, closed) => {
    expect(canInstallUpdate(open)).toBe(true);
    expect(canInstallUpdate({ ...open, ...closed })).toBe(false);
  });
});

describe("timers", () => {
  afterEach(() => vi.useRealTimers());

  const timers: Timers = {
    setTimeout: (callback, ms) => setTimeout(callback, ms),
    clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
  };

  it("checks 10 s after the schedule starts, then every 6 h, until stopped", () => {
    vi.useFakeTimers();
    const check = vi.fn();
    const stop = scheduleUpdateChecks(check, timers);
    vi.advanceTimersByTime(9_999);
    expect(check).toHaveBeenCalledTimes(0);
    vi.advanceTimersByTime(1);
    expect(check).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(21_600_000 - 1);
    expect(check).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(1);
    expect(check).toHaveBeenCalledTimes(2);
    vi.advanceTimersByTime(21_600_000);
    expect(check).toHaveBeenCalledTimes(3);
    stop();
    vi.advanceTimersByTime(21_600_000 * 2);
    expect(check).toHaveBeenCalledTimes(3);
  });

  it("ticks every second, idle after 30 s without a press; a requested install goes first once allowed", () => {
    vi.useFakeTimers();
    const calls: string[] = [];
    const controller = {
      tick: (idle: boolean) => calls.push(idle ? "idle" : "busy"),
      retry: async () => void calls.push("retry"),
    } as unknown as UpdateController;
    let now = 0;
    let lastPress = 0;
    let requested = false;
    let allowed = false;
    const stop = startUpdateTicks(
      {
        controller,
        now: () => now,
        lastPress: () => lastPress,
        canInstall: () => allowed,
        installRequested: () => requested,
        clearInstallRequest: () => (requested = false),
      },
      timers,
    );
    const second = (at: number) => {
      now = at;
      vi.advanceTimersByTime(1_000);
    };
    second(29_999);
    second(30_000);
    lastPress = 30_000;
    second(59_999);
    second(60_000);
    requested = true;
    second(61_000); // not allowed yet: the automatic step runs
    allowed = true;
    second(62_000);
    second(63_000);
    stop();
    second(64_000);
    expect(calls).toEqual(["busy", "idle", "busy", "idle", "idle", "retry", "idle"]);
  });
});
