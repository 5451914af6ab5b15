import { useEffect, useState, useSyncExternalStore } from "react";
import { loadWorkspace, recoverWorkspace, saveWorkspace } from "../core/commands";
import type { Workspace } from "../core/workspace";
import { WorkspaceStore, type StoreEffects, type WorkspaceState } from "../core/workspaceStore";

export const browserStoreEffects: StoreEffects = {
  load: loadWorkspace,
  save: saveWorkspace,
  recover: recoverWorkspace,
  reload: () => window.location.reload(),
  setTimer: (callback, ms) => window.setTimeout(callback, ms),
  clearTimer: (handle) => window.clearTimeout(handle as number),
};

// The workspace store of one root: created on the first render, loading from its mount on.
export function useWorkspaceStore(
  initial: () => Workspace,
  effects: StoreEffects = browserStoreEffects,
): [WorkspaceStore, WorkspaceState] {
  const [store] = useState(() => new WorkspaceStore(initial, effects));
  useEffect(() => store.attach(), [store]);
  const state = useSyncExternalStore(store.subscribe, store.getState, store.getState);
  return [store, state];
}
