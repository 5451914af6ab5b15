// A workspace held the way the root holds it: one document, changed only through functional
// updates, rendered again after each.
import { act, useSyncExternalStore, type ReactNode } from "react";
import type { Workspace } from "../../src/core/workspace";

export type SetWorkspace = (update: (workspace: Workspace) => Workspace) => void;

export class TestStore {
  workspace: Workspace;
  updates = 0;
  private readonly listeners = new Set<() => void>();

  constructor(workspace: Workspace) {
    this.workspace = workspace;
  }

  setWorkspace: SetWorkspace = (update) => {
    this.updates += 1;
    this.workspace = update(this.workspace);
    for (const listener of this.listeners) listener();
  };

  // An edit made elsewhere in the application, with the views following it.
  edit(update: (workspace: Workspace) => Workspace): void {
    act(() => this.setWorkspace(update));
  }

  subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  };
}

export function WithStore(props: {
  store: TestStore;
  children: (workspace: Workspace, setWorkspace: SetWorkspace) => ReactNode;
}) {
  const { store } = props;
  const workspace = useSyncExternalStore(store.subscribe, () => store.workspace);
  return props.children(workspace, store.setWorkspace);
}
