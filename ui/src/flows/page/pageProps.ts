// What the application root hands the Flows page, and what the page hands the result views.
import type { ComponentType } from "react";
import type { RequestDragEvent } from "../../collections/treeDrag";
import type { Flow, FlowStep } from "../../core/flowRecords";
import type { Workspace } from "../../core/workspace";
import type { StepExecutor } from "../run/stepExecution";
import type { RunControls, RunPhase, StepStatus } from "../runState";
import type { RunnerDependencies, ShownRun } from "./runSession";

export type { ShownRun } from "./runSession";

// The slot the page fills with its handler for requests dragged out of the collection tree.
export interface RequestDragSlot {
  current: ((event: RequestDragEvent) => void) | null;
}

// What the result views see of the page.
export interface ResultViewProps {
  // The page is shown.
  active: boolean;
  flow: Flow;
  step: FlowStep | undefined;
  // The shown run: none before the first run and after an edit.
  run: ShownRun | null;
  running: boolean;
  onError(message: string): void;
  // The number of focus requests the page has acted on; each closes the report opened from the
  // run history.
  focusTurn?: number;
}

// The result side of the page: labels, the inspector's result tab, the toolbar's run actions
// (the summary download), the run panel (summary, history) and the save of a finished run's
// report.
export interface FlowResultSide {
  phaseLabel(phase: RunPhase): string;
  statusLabel(status: StepStatus): string;
  ResultTab: ComponentType<ResultViewProps>;
  RunActions?: ComponentType<ResultViewProps>;
  RunPanel?: ComponentType<ResultViewProps>;
  // Called once, synchronously, when a run reaches a final phase; a rejection's message is shown
  // as the page's error text.
  onRunEnd?(run: ShownRun): Promise<void> | void;
}

export interface FlowsPageProps {
  active: boolean;
  requestDrag: RequestDragSlot;
  onOpenRequest?: (requestId: string) => void;
  // A flow to select; the key changes with every request, also for the same flow.
  focusId?: string;
  focusKey?: number;
  workspace: Workspace;
  // Replaces the workspace's flow list.
  onChange(flows: Flow[]): void;
  // Builds the step executor for a flow with the workspace of the moment, or throws the refusal.
  createExecution(flow: Flow): StepExecutor;
  // Builds the runner of one run over that executor.
  createRunner(flow: Flow, dependencies: RunnerDependencies<StepExecutor>): RunControls;
  onActivity(active: boolean, stop?: () => void): void;
  // Exports the flow for the command-line runner and saves the file; a rejection's message is
  // shown as the page's error text.
  onExportForCli?(flow: Flow): Promise<void>;
  results?: FlowResultSide;
  // False in the Browser preview: flows can be edited but not run.
  desktop: boolean;
}
