// The update state machine: checks for a newer version and downloads it at once, installs it
// only when nothing the user does can be lost (after saving the workspace), then restarts. The
// update service, the save, the restart, the clock and the timers are all given to it.
import type { SaveStatus } from "../core/workspaceStore";
import { failureMessage } from "../core/workspaceStore";
import type { UpdateState } from "./updateStatus";
import { idleUpdateState, isApplying } from "./updateStatus";

export type DownloadEvent =
  | { event: "Started"; contentLength?: number }
  | { event: "Progress"; chunkLength: number }
  | { event: "Finished" };

// An update the service found, held by the service until it is released.
export interface FoundUpdate {
  version: string;
  download(onEvent: (event: DownloadEvent) => void): Promise<void>;
  install(): Promise<void>;
  release(): Promise<void>;
}

export interface UpdateDependencies {
  // The service's check, with its time-out: the found update, or null when there is none.
  check(): Promise<FoundUpdate | null>;
  // The automaticUpdates preference; on when not given.
  automatic?(): boolean;
  canInstall(): boolean;
  save(): Promise<unknown>;
  // Never answers when it works, because the process is replaced; a rejection is a failure.
  restart(): Promise<unknown>;
  now(): number;
  onChange?(state: UpdateState): void;
}

type StatePatch = { [K in keyof UpdateState]?: UpdateState[K] | undefined };

function releaseQuietly(update: FoundUpdate): void {
  void update.release().catch(() => undefined);
}

export class UpdateController {
  private current: UpdateState = idleUpdateState;
  private pending: FoundUpdate | null = null;
  private processing = false;
  private disposed = false;
  private failedInstall = false;
  private readonly deps: UpdateDependencies;

  constructor(deps: UpdateDependencies) {
    this.deps = deps;
  }

  get state(): UpdateState {
    return { ...this.current };
  }
  get hasPending(): boolean {
    return this.pending !== null;
  }
  get isApplying(): boolean {
    return isApplying(this.current);
  }

  async check(automatic: boolean): Promise<void> {
    if ((automatic && !this.automatic()) || this.processing || this.pending || this.disposed) {
      return;
    }
    this.processing = true;
    this.set({ phase: "checking", error: undefined, total: undefined, downloaded: 0 });
    let found: FoundUpdate | null = null;
    try {
      found = await this.deps.check();
      if (this.disposed || (automatic && !this.automatic())) {
        if (found) releaseQuietly(found);
        this.set({ phase: "idle", version: undefined });
        return;
      }
      if (!found) {
        this.set({ phase: "current", lastChecked: this.deps.now() });
        return;
      }
      this.set({ phase: "downloading", version: found.version, lastChecked: this.deps.now() });
      await found.download((event) => this.onDownload(event));
      if (this.disposed) {
        releaseQuietly(found);
        return;
      }
      this.pending = found;
      this.failedInstall = false;
      this.set({ phase: "waiting" });
    } catch (error) {
      if (found) releaseQuietly(found);
      this.set({ phase: "error", error: failureMessage(error) });
    } finally {
      this.processing = false;
    }
  }

  async install(automatic: boolean): Promise<void> {
    const update = this.pending;
    if (!update || this.processing || this.disposed || !this.allowed(automatic)) return;
    this.processing = true;
    let restarting = false;
    try {
      this.set({ phase: "saving", error: undefined });
      await this.deps.save();
      if (this.disposed || !this.allowed(automatic)) {
        if (this.disposed) this.forgetPending();
        this.set({ phase: "waiting" });
        return;
      }
      this.set({ phase: "installing" });
      await update.install();
      this.set({ phase: "restarting" });
      // The restart replaces the process and never answers; it stays processing meanwhile, so
      // no tick starts the install again.
      restarting = true;
      this.deps.restart().catch((error: unknown) => this.failInstall(error));
    } catch (error) {
      this.failInstall(error);
    } finally {
      if (!restarting) this.processing = false;
      if (this.disposed) this.forgetPending();
    }
  }

  // The periodic automatic step: installs a pending update once the user is idle, unless its
  // last install failed (that one waits for the user).
  tick(idle: boolean): void {
    if (idle && this.pending && !this.failedInstall) void this.install(true);
  }

  // A user's request: install what is pending, else check.
  retry(): Promise<void> {
    return this.pending ? this.install(false) : this.check(false);
  }

  dispose(): void {
    this.disposed = true;
    if (!this.processing) this.forgetPending();
  }

  private allowed(automatic: boolean): boolean {
    return !(automatic && !this.automatic()) && this.deps.canInstall();
  }

  private automatic(): boolean {
    return this.deps.automatic ? this.deps.automatic() : true;
  }

  private failInstall(error: unknown): void {
    this.processing = false;
    this.failedInstall = true;
    this.set({ phase: "error", error: failureMessage(error) });
  }

  private forgetPending(): void {
    if (this.pending) releaseQuietly(this.pending);
    this.pending = null;
  }

  private onDownload(event: DownloadEvent): void {
    if (event.event === "Started") {
      this.set({ total: event.contentLength });
    } else if (event.event === "Progress") {
      this.set({ downloaded: this.current.downloaded + event.chunkLength });
    }
  }

  // Fields patched to undefined are removed.
  private set(patch: StatePatch): void {
    const next: Record<string, unknown> = { ...this.current, ...patch };
    for (const key of Object.keys(next)) if (next[key] === undefined) delete next[key];
    this.current = next as unknown as UpdateState;
    if (!this.disposed) this.deps.onChange?.(this.state);
  }
}

// What must hold for an update to be installed: nothing the user is doing can be lost.
export interface InstallGates {
  sending: boolean; // a request is being sent from the editor
  flowActive: boolean; // a flow run is running or paused
  settingsOpen: boolean;
  dialogOpen: boolean; // a modal-host or tree dialog is open, or a tree duplicate is prepared
  busy: boolean; // a tracked native call runs or a draft is open
  saveStatus: SaveStatus;
}

export function canInstallUpdate(gates: InstallGates): boolean {
  return (
    !gates.sending &&
    !gates.flowActive &&
    !gates.settingsOpen &&
    !gates.dialogOpen &&
    !gates.busy &&
    gates.saveStatus === "saved"
  );
}

export interface Timers {
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

export const firstCheckDelayMs = 10_000;
export const checkIntervalMs = 21_600_000;
export const tickIntervalMs = 1_000;
export const idleAfterMs = 30_000;

// Runs `step` after `first` ms and then every `every` ms until the returned stop is called.
function repeat(timers: Timers, step: () => void, first: number, every: number): () => void {
  let handle: unknown = null;
  const arm = (ms: number) => {
    handle = timers.setTimeout(() => {
      arm(every);
      step();
    }, ms);
  };
  arm(first);
  return () => timers.clearTimeout(handle);
}

// The automatic checks: 10 s after the schedule starts, then every 6 h.
export function scheduleUpdateChecks(check: () => void, timers: Timers): () => void {
  return repeat(timers, check, firstCheckDelayMs, checkIntervalMs);
}

export interface TickInputs {
  controller: UpdateController;
  now(): number;
  lastPress(): number;
  canInstall(): boolean;
  // Whether the user asked for an install that has not run yet.
  installRequested(): boolean;
  clearInstallRequest(): void;
}

// Every second: a user's install request goes first once it is allowed; otherwise the automatic
// step runs, idle after 30 s without a pointer or key press.
export function startUpdateTicks(inputs: TickInputs, timers: Timers): () => void {
  const step = () => {
    if (inputs.installRequested() && inputs.canInstall()) {
      inputs.clearInstallRequest();
      void inputs.controller.retry();
    } else {
      inputs.controller.tick(inputs.now() - inputs.lastPress() >= idleAfterMs);
    }
  };
  return repeat(timers, step, tickIntervalMs, tickIntervalMs);
}
