// What the application root keeps of flow runs: whether one is running or paused and how to stop
// it, and the one way for the Flows page to set up a run, refused while other work could clash
// with it (an editor send, another run, the close of the window, an update being applied).
import type { Flow } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import type { Workspace } from "../../core/workspace";
import type { ExecutorDependencies, StepExecutor } from "./stepExecution";
import { createExecution } from "./stepExecution";

export interface RunGateConditions {
  isEditorSending(): boolean;
  isClosing(): boolean;
  isApplyingUpdate(): boolean;
  // The workspace of this moment.
  readWorkspace(): Workspace;
}

// What the Flows page is given to set up a run of a flow.
export type GuardedCreateExecution = (flow: Flow) => StepExecutor;

export interface RunGate {
  createExecution: GuardedCreateExecution;
  // The Flows page's report: a run is running or paused (with its stop), or not any more.
  reportActivity(active: boolean, stop?: () => void): void;
  isRunActive(): boolean;
  // For the close protocol: cancels the active run; undefined while none is active.
  stopFunction(): (() => void) | undefined;
}

export function createRunGate(
  conditions: RunGateConditions,
  dependencies: ExecutorDependencies,
): RunGate {
  let active = false;
  let stop: (() => void) | undefined;
  const busy = () =>
    active ||
    conditions.isEditorSending() ||
    conditions.isClosing() ||
    conditions.isApplyingUpdate();
  return {
    createExecution(flow) {
      if (busy()) throw new Error(translate("Önce devam eden işlemi tamamlayın."));
      return createExecution(flow, conditions.readWorkspace(), dependencies);
    },
    reportActivity(isActive, stopRun) {
      active = isActive;
      stop = isActive ? stopRun : undefined;
    },
    isRunActive: () => active,
    stopFunction: () => stop,
  };
}
