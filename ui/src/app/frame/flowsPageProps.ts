// What the root hands the Flows page: the workspace's flows and their writer, the run gate, the
// runner (its changes paced for drawing), the result side, the export for the command line and
// the tree's request drags.
import { useMemo, useRef } from "react";
import { getSecret, saveTextFile } from "../../core/commands";
import { isDesktop } from "../../core/shell";
import type { Workspace } from "../../core/workspace";
import type { FlowResultSide, FlowsPageProps, RequestDragSlot } from "../../flows/page/pageProps";
import { FlowRunner } from "../../flows/run/flowRunner";
import { pacedChanges } from "../../flows/run/pacedChanges";
import { useStableHandlers } from "../../hooks/useStableHandlers";
import { saveFlowForCli } from "../../transfer/export/exportActions";
import type { FlowRuns } from "./useFlowRuns";
import type { FlowFocus } from "./paletteChoice";

export interface FlowsPageSources {
  active: boolean;
  requestDrag: RequestDragSlot;
  focus: FlowFocus | null;
  workspace: Workspace;
  getWorkspace(): Workspace;
  edit(update: (current: Workspace) => Workspace): void;
  openRequest(requestId: string): void;
  runs: FlowRuns;
  results: FlowResultSide;
}

// The page's props, a new object only when what it shows changed. While the page is hidden it
// keeps the props it was last drawn with (hidden), so edits elsewhere do not draw it; it takes
// the latest again when it is shown.
export function useFlowsPageProps(s: FlowsPageSources): FlowsPageProps {
  const handlers = useStableHandlers({
    onOpenRequest: s.openRequest,
    onChange: (flows: NonNullable<Workspace["flows"]>) =>
      s.edit((current) => ({ ...current, flows })),
    createExecution: s.runs.gate.createExecution,
    onActivity: s.runs.reportActivity,
    onExportForCli: (flow: Parameters<NonNullable<FlowsPageProps["onExportForCli"]>>[0]) =>
      saveFlowForCli(s.getWorkspace(), flow, {
        saveTextFile,
        readSecret: isDesktop() ? getSecret : undefined,
        // The page shows a rejection on its error line.
        showError: (message) => {
          throw new Error(message);
        },
      }),
  });
  const { active, focus, workspace, requestDrag, results } = s;
  const props = useMemo<FlowsPageProps>(
    () => ({
      ...handlers,
      active,
      requestDrag,
      focusId: focus?.flowId,
      focusKey: focus?.key,
      workspace,
      createRunner: (flow, dependencies) =>
        new FlowRunner(flow, { ...dependencies, onChange: pacedChanges(dependencies.onChange) }),
      results,
      desktop: isDesktop(),
    }),
    [handlers, active, requestDrag, focus, workspace, results],
  );
  const kept = useRef(props);
  if (active || kept.current.active) kept.current = props;
  return kept.current;
}
