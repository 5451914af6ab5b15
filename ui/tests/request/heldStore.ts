// A credential store and a workspace for the binding tests: store writes land in a map, every
// write is logged, answers wait while the store is held (its unlock prompt is open), and chosen
// references fail. The workspace changes only through functional updates, as the root's does.
import type { Workspace } from "../../src/core/workspace";
import { createApplyBindings } from "../../src/request/bindings";

export class HeldStore {
  items = new Map<string, string>();
  writes: [reference: string, value: string][] = [];
  failing = new Map<string, string>();
  private gate: Promise<void> | null = null;
  private release: () => void = () => {};
  private arrivals: (() => void)[] = [];

  hold(): void {
    this.gate = new Promise((resolve) => (this.release = resolve));
  }

  open(): void {
    this.release();
    this.gate = null;
  }

  // Resolves once `count` writes have been asked for in all.
  written(count: number): Promise<void> {
    return new Promise((resolve) => {
      const check = () => (this.writes.length >= count ? resolve() : this.arrivals.push(check));
      check();
    });
  }

  setSecret = async (reference: string, value: string): Promise<null> => {
    this.writes.push([reference, value]);
    for (const arrival of this.arrivals.splice(0)) arrival();
    await this.gate;
    const failure = this.failing.get(reference);
    // The native side rejects with its message as plain text.
    if (failure !== undefined) throw failure;
    this.items.set(reference, value);
    return null;
  };
}

export class Holder {
  changes = 0;
  constructor(public workspace: Workspace) {}
  read = () => this.workspace;
  change = (update: (current: Workspace) => Workspace) => {
    this.changes += 1;
    this.workspace = update(this.workspace);
  };
}

export function bindingHarness(workspace: Workspace) {
  const store = new HeldStore();
  const holder = new Holder(workspace);
  let counter = 0;
  const apply = createApplyBindings({
    readWorkspace: holder.read,
    changeWorkspace: holder.change,
    setSecret: store.setSecret,
    makeId: () => `new-${++counter}`,
  });
  return { store, holder, apply };
}
