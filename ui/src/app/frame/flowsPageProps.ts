// What the root hands the Flows page: the workspace's flows and their writer, the run gate, the
// runner (its changes paced for drawing), the result side, the export for the command line and
// the tree's request drags.
import { getSecret, saveTextFile } from "../../core/commands";
import { isDesktop } from "../../core/shell";
import type { Workspace } from "../../core/workspace";
import type { FlowResultSide, FlowsPageProps, RequestDragSlot } from "../../flows/page/pageProps";
import { FlowRunner } from "../../flows/run/flowRunner";
import { pacedChanges } from "../../flows/run/pacedChanges";
import { saveFlowForCli } from "../../transfer/export/exportActions";
import type { FlowRuns } from "./useFlowRuns";
import type { FlowFocus } from "./paletteChoice";

export interface FlowsPageSources {
  active: boolean;
  requestDrag: RequestDragSlot;
  focus: FlowFocus | null;
  workspace: Workspace;
  edit(update: (current: Workspace) => Workspace): void;
  openRequest(requestId: string): void;
  runs: FlowRuns;
  results: FlowResultSide;
}

export function flowsPageProps(s: FlowsPageSources): FlowsPageProps {
  return {
    active: s.active,
    requestDrag: s.requestDrag,
    onOpenRequest: s.openRequest,
    focusId: s.focus?.flowId,
    focusKey: s.focus?.key,
    workspace: s.workspace,
    onChange: (flows) => s.edit((current) => ({ ...current, flows })),
    createExecution: s.runs.gate.createExecution,
    createRunner: (flow, dependencies) =>
      new FlowRunner(flow, { ...dependencies, onChange: pacedChanges(dependencies.onChange) }),
    onActivity: s.runs.reportActivity,
    onExportForCli: (flow) =>
      saveFlowForCli(s.workspace, flow, {
        saveTextFile,
        readSecret: isDesktop() ? getSecret : undefined,
        // The page shows a rejection on its error line.
        showError: (message) => {
          throw new Error(message);
        },
      }),
    results: s.results,
    desktop: isDesktop(),
  };
}
