// The root's update controller: one controller while the workspace is ready in the desktop mode,
// fed the clock, the user's idleness (pointer and key presses) and the install gates, with the
// automatic checks scheduled while automatic updates are on.
import { useCallback, useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { isBusy } from "../core/busy";
import { restartApp } from "../core/commands";
import { isDesktop } from "../core/shell";
import type { SaveStatus } from "../core/workspaceStore";
import {
  canInstallUpdate,
  scheduleUpdateChecks,
  startUpdateTicks,
  UpdateController,
  type Timers,
} from "./updateController";
import { checkForUpdate } from "./updaterCalls";
import { idleUpdateState, isApplying, sameShownState, type UpdateState } from "./updateStatus";

export interface UpdaterOptions {
  // The workspace has finished loading and its load did not fail.
  enabled: boolean;
  // The automaticUpdates preference.
  automatic: boolean;
  // The install gates as the root knows them; whether a tracked native call or a draft is open
  // is read from the busy register.
  sending: boolean;
  flowActive: boolean;
  settingsOpen: boolean;
  dialogOpen: boolean;
  saveStatus: SaveStatus;
  // Saves the current workspace through the save queue.
  save(): Promise<unknown>;
}

export interface Updater {
  update: UpdateState;
  controller: UpdateController | null;
  // A user's check (Settings' "check now").
  check(): void;
  // Installs the pending update at the first moment the gates allow, without waiting for idleness.
  installNow(): void;
  hasPending: boolean;
  // An update is being saved, installed or restarted into: the frame is covered and inert.
  applying: boolean;
}

const windowTimers: Timers = {
  setTimeout: (callback, ms) => window.setTimeout(callback, ms),
  clearTimeout: (handle) => window.clearTimeout(handle as number),
};

export function useUpdater(options: UpdaterOptions): Updater {
  const latest = useRef(options);
  latest.current = options;
  const [update, setUpdate] = useState<UpdateState>(idleUpdateState);
  const [controller, setController] = useState<UpdateController | null>(null);
  const lastPress = useRef(Date.now());
  const installRequested = useRef(false);
  const active = options.enabled && isDesktop();

  const canInstall = useCallback(() => canInstallUpdate({ ...latest.current, busy: isBusy() }), []);

  useEffect(() => {
    if (!active) return;
    const created = new UpdateController({
      check: checkForUpdate,
      automatic: () => latest.current.automatic,
      canInstall,
      save: () => latest.current.save(),
      restart: restartApp,
      now: Date.now,
      onChange: (next) => {
        const show = () => setUpdate((shown) => (sameShownState(shown, next) ? shown : next));
        // The overlay that covers the frame while an update is applied is drawn before the next
        // step (the save, the install, the restart) starts, not a frame later: the frame is inert
        // at once, and each step's text is on the screen while that step runs.
        if (isApplying(next)) flushSync(show);
        else show();
      },
    });
    const press = () => {
      lastPress.current = Date.now();
    };
    // Captured, so presses that a dialog or the palette keeps to itself count too.
    window.addEventListener("pointerdown", press, true);
    window.addEventListener("keydown", press, true);
    const stopTicks = startUpdateTicks(
      {
        controller: created,
        now: Date.now,
        lastPress: () => lastPress.current,
        canInstall,
        installRequested: () => installRequested.current,
        clearInstallRequest: () => (installRequested.current = false),
      },
      windowTimers,
    );
    setController(created);
    return () => {
      stopTicks();
      window.removeEventListener("pointerdown", press, true);
      window.removeEventListener("keydown", press, true);
      created.dispose();
      installRequested.current = false;
      setController(null);
    };
  }, [active, canInstall]);

  useEffect(() => {
    if (!controller || !options.automatic) return;
    return scheduleUpdateChecks(() => void controller.check(true), windowTimers);
  }, [controller, options.automatic]);

  const check = useCallback(() => void controller?.check(false), [controller]);
  const installNow = useCallback(() => {
    if (controller) installRequested.current = true;
  }, [controller]);
  return {
    update,
    controller,
    check,
    installNow,
    hasPending: controller?.hasPending ?? false,
    applying: isApplying(update),
  };
}
