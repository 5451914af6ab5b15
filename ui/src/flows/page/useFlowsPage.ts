// The Flows page's state: the selected flow and step, the inspector tab, the error text, the
// undo stack of deleted flows, and every edit, each refused while a run is active.
import { useEffect, useRef, useState } from "react";
import type { Flow } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import { failureMessage } from "../../core/workspaceStore";
import {
  addFlow,
  deleteFlow,
  duplicateFlow,
  replaceFlow,
  selectedFlowOf,
  selectedStepOf,
  undoDelete,
  type DeletedFlow,
} from "./flowListEdits";
import type { FlowsPageProps } from "./pageProps";
import {
  addRequestStep,
  insertDroppedStep,
  removeStep,
  type StepAdded,
  type StepPlace,
} from "./stepEdits";
import { useFlowRun } from "./useFlowRun";

export type InspectorTab = "edit" | "result";

export function useFlowsPage(props: FlowsPageProps) {
  const flows = props.workspace.flows ?? [];
  const collections = props.workspace.collections;
  const [flowId, setFlowId] = useState("");
  const [stepId, setStepId] = useState("");
  const [tab, setTab] = useState<InspectorTab>("edit");
  const [error, setError] = useState("");
  const [deleted, setDeleted] = useState<DeletedFlow[]>([]);
  const [renameKey, setRenameKey] = useState(0);
  const [focusTurn, setFocusTurn] = useState(0);
  const runs = useFlowRun(props, setError);
  const { running } = runs;
  const flow = selectedFlowOf(flows, flowId);
  const step = selectedStepOf(flow, stepId);

  const change = (next: Flow[]) => {
    props.onChange(next);
    runs.clear();
  };
  const edit = (update: (current: Flow) => Flow) => {
    if (running || !flow) return;
    const next = update(flow);
    if (next !== flow) change(replaceFlow(flows, next));
  };
  const addStep = (added: StepAdded | null) => {
    if (running || !added) return;
    change(replaceFlow(flows, added.flow));
    setStepId(added.stepId);
    setTab("edit");
  };
  const select = (id: string) => {
    if (running) return;
    setFlowId(id);
    setStepId("");
    setError("");
    runs.clear();
  };

  // A focus request selects its flow and closes the report opened from the run history, unless
  // a run is active.
  const focused = useRef<number | undefined>(undefined);
  useEffect(() => {
    if (props.focusKey === focused.current) return;
    focused.current = props.focusKey;
    if (props.focusId === undefined || runs.session.active) return;
    select(props.focusId);
    setFocusTurn((turn) => turn + 1);
  });

  // While a run goes on, the selection follows the step it runs. It moves while the page renders
  // rather than after, so a step's change is drawn once.
  const runIndex = running ? runs.run?.state.index : undefined;
  const runFlowSteps = runs.run?.flow.steps;
  const [followedAt, setFollowedAt] = useState<{
    runIndex?: number;
    runFlowSteps?: readonly Flow["steps"][number][];
  }>({});
  if (followedAt.runIndex !== runIndex || followedAt.runFlowSteps !== runFlowSteps) {
    setFollowedAt({ runIndex, runFlowSteps });
    const followed = runIndex === undefined ? undefined : runFlowSteps?.[runIndex];
    if (followed) setStepId(followed.id);
  }

  const startFlow = (target: Flow, paused: boolean) => {
    if (!props.desktop) return;
    if (runs.start(target, paused)) setTab("result");
  };

  return {
    flows,
    collections,
    flow,
    step,
    tab,
    error,
    deleted,
    renameKey,
    focusTurn,
    running,
    run: runs.run,
    session: runs.session,
    setTab,
    setError,
    edit,
    select,
    selectStep: (id: string, nextTab: InspectorTab) => {
      setStepId(id);
      setTab(nextTab);
    },
    startFlow,
    addStep,
    removeStep: (id: string) => {
      if (running || !flow) return;
      change(replaceFlow(flows, removeStep(flow, id)));
      setStepId("");
    },
    newFlow: () => {
      const added = running ? null : addFlow(flows);
      if (!added) return;
      change(added.flows);
      select(added.id);
    },
    duplicate: (id: string) => {
      const added = running ? null : duplicateFlow(flows, id);
      if (!added) return;
      change(added.flows);
      select(added.id);
    },
    remove: (target: Flow) => {
      if (running) return;
      const question = translate("“{0}” akışı silinsin mi? Kayıtlı istekler korunur.", [
        target.name,
      ]);
      if (!window.confirm(question)) return;
      const next = deleteFlow(flows, deleted, target.id);
      change(next.flows);
      setDeleted(next.deleted);
      if (target.id === flow?.id) select(next.flows[0]?.id ?? "");
    },
    undo: () => {
      const restored = running ? null : undoDelete(flows, deleted);
      if (!restored) return;
      change(restored.flows);
      setDeleted(restored.deleted);
      if (restored.restoredId) select(restored.restoredId);
    },
    rename: (id: string) => {
      select(id);
      setRenameKey((key) => key + 1);
    },
    addRequestStep: () => flow && addStep(addRequestStep(flow, collections)),
    dropRequest: (requestId: string, place: StepPlace) => {
      if (!flow) return;
      const added = insertDroppedStep(flow, collections, requestId, place);
      if (added) setError("");
      addStep(added);
    },
    exportForCli: (target: Flow) => {
      if (running || !props.onExportForCli) return;
      setError("");
      props.onExportForCli(target).catch((failure: unknown) => setError(failureMessage(failure)));
    },
  };
}

export type FlowsPageState = ReturnType<typeof useFlowsPage>;
