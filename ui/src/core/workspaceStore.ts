// The interface's single owner of the workspace document. It loads the document once, saves it
// 450 ms after the last change (and at the latest 2 s after the first unsaved one, at once when a
// value has moved into the credential store) through the one save queue, replaces it from a
// backup, and tells its subscribers about every change. Effects (the file commands, timers, page
// reload) come in as arguments, so tests drive it with fakes.
import { gainsKeychainReference } from "./keychainReferences";
import type { Workspace } from "./workspace";

// What the status line says about saving; translated only when it is shown.
export type SaveStatus = "" | "saving" | "saved" | "error";

export const saveStatusTexts: Readonly<Record<Exclude<SaveStatus, "">, string>> = {
  saving: "Kaydediliyor…",
  saved: "Kaydedildi",
  error: "Kayıt hatası",
};

export interface WorkspaceState {
  readonly workspace: Workspace;
  readonly ready: boolean;
  readonly loadFailed: boolean;
  readonly storageError: string;
  readonly saveStatus: SaveStatus;
}

export interface StoreEffects {
  load(): Promise<Workspace | null>;
  // Joins the save queue; the document is taken when the save starts, and none means no save.
  save(document: () => Workspace | null): Promise<unknown>;
  // Joins the save queue; answers the recovered document.
  recover(): Promise<Workspace>;
  reload(): void;
  setTimer(callback: () => void, ms: number): unknown;
  clearTimer(handle: unknown): void;
}

export const autosaveDelayMs = 450;
// The longest a change waits for its save while edits keep coming less than autosaveDelayMs apart.
export const autosaveMaxDelayMs = 2000;

// When a change asks for its save: after the pause, or at once.
type Autosave = "after pause" | "now";

// A rejection of a native command is its text as it comes; a failure raised here carries its
// message.
export function failureMessage(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

export type WorkspaceUpdate = Workspace | ((current: Workspace) => Workspace);

export class WorkspaceStore {
  private state: WorkspaceState;
  private readonly listeners = new Set<() => void>();
  private readonly effects: StoreEffects;
  // The pause after the last change, and the bound after the first unsaved one; the first to
  // fire saves and clears both.
  private pauseTimer: unknown = null;
  private boundTimer: unknown = null;
  private sequence = 0;
  private restoring = false;
  private loadAttempt = 0;
  private attached = false;

  constructor(initial: () => Workspace, effects: StoreEffects) {
    this.effects = effects;
    this.state = {
      workspace: initial(),
      ready: false,
      loadFailed: false,
      storageError: "",
      saveStatus: "",
    };
  }

  getState = (): WorkspaceState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  // Starts the load unless it has answered already; `detach` drops an answer still on its way
  // and the pending autosave, and a later `attach` loads again.
  attach(): () => void {
    this.attached = true;
    if (!this.state.ready) this.startLoad();
    return () => {
      this.attached = false;
      this.loadAttempt += 1;
      this.cancelTimers();
    };
  }

  setWorkspace = (update: WorkspaceUpdate): void => {
    const current = this.state.workspace;
    const next = typeof update === "function" ? update(current) : update;
    if (next === current) return;
    this.change({ workspace: next }, gainsKeychainReference(current, next) ? "now" : "after pause");
  };

  setStorageError = (message: string): void => {
    this.change({ storageError: message }, null);
  };

  setLoadFailed = (failed: boolean): void => {
    this.change({ loadFailed: failed }, failed !== this.state.loadFailed ? "after pause" : null);
  };

  // Saves `document` in place of the workspace and reloads the page, which then loads it. While
  // it runs no autosave is asked for, and autosaves still waiting in the queue are dropped.
  async restoreWorkspace(document: Workspace): Promise<void> {
    this.cancelTimers();
    this.sequence += 1;
    this.restoring = true;
    try {
      await this.effects.save(() => document);
    } catch (error) {
      this.restoring = false;
      // The unchanged workspace is saved again shortly, which clears the error when it works.
      this.change({ storageError: failureMessage(error) }, "after pause");
      throw error;
    }
    this.effects.reload();
  }

  // Replaces the workspace by the backup's document; the next autosave then refreshes the backup.
  async recover(): Promise<void> {
    this.cancelTimers();
    this.sequence += 1;
    const document = await this.effects.recover();
    this.change({ workspace: document, loadFailed: false, storageError: "" }, "after pause");
  }

  // The final save of the close protocol and of an update: the latest document, behind every save
  // asked for before it. Nothing is saved before the load has answered or after it failed.
  // It takes the place of an autosave still waiting for its pause, which would only write the
  // same document again (after the quit, at a close); a failed final save leaves that autosave
  // to be tried again.
  async saveLatest(): Promise<boolean> {
    if (!this.state.ready || this.state.loadFailed) return false;
    const waiting = this.pauseTimer !== null || this.boundTimer !== null;
    this.cancelTimers();
    const request = this.sequence;
    try {
      await this.effects.save(() => this.state.workspace);
    } catch (error) {
      if (waiting && request === this.sequence) this.autosave("after pause");
      throw error;
    }
    if (request === this.sequence) this.change({ saveStatus: "saved", storageError: "" }, null);
    return true;
  }

  private startLoad(): void {
    const attempt = ++this.loadAttempt;
    this.effects.load().then(
      (document) => {
        if (attempt !== this.loadAttempt) return;
        this.change(
          document ? { workspace: document, ready: true } : { ready: true },
          "after pause",
        );
      },
      (error: unknown) => {
        if (attempt !== this.loadAttempt) return;
        this.change(
          { ready: true, loadFailed: true, storageError: failureMessage(error) },
          "after pause",
        );
      },
    );
  }

  private change(patch: Partial<WorkspaceState>, autosave: Autosave | null): void {
    this.state = { ...this.state, ...patch };
    if (autosave) this.autosave(autosave);
    for (const listener of [...this.listeners]) listener();
  }

  private autosave(when: Autosave): void {
    ++this.sequence;
    if (!this.state.ready || this.state.loadFailed || this.restoring || !this.attached) {
      this.cancelTimers();
      return;
    }
    this.state = { ...this.state, saveStatus: "saving" };
    if (when === "now") return this.saveNow();
    if (this.pauseTimer !== null) this.effects.clearTimer(this.pauseTimer);
    this.pauseTimer = this.effects.setTimer(() => this.saveNow(), autosaveDelayMs);
    this.boundTimer ??= this.effects.setTimer(() => this.saveNow(), autosaveMaxDelayMs);
  }

  // Saves the latest document; its completion speaks for the latest change.
  private saveNow(): void {
    this.cancelTimers();
    this.saveQueued(this.sequence);
  }

  private saveQueued(request: number): void {
    const speak = (patch: Partial<WorkspaceState>) => {
      if (request === this.sequence) this.change(patch, null);
    };
    // An autosave still waiting when a restore begins is dropped: the restored file must win.
    this.effects
      .save(() => (this.restoring ? null : this.state.workspace))
      .then(
        () => speak({ saveStatus: "saved", storageError: "" }),
        (error: unknown) => speak({ saveStatus: "error", storageError: failureMessage(error) }),
      );
  }

  private cancelTimers(): void {
    for (const timer of [this.pauseTimer, this.boundTimer]) {
      if (timer !== null) this.effects.clearTimer(timer);
    }
    this.pauseTimer = null;
    this.boundTimer = null;
  }
}
