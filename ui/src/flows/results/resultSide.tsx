// The result side the Flows page is given: labels, the inspector's result tab, the toolbar's
// summary download, the run panel (summary, run history) and the saving of a run's report the
// moment the run ends, so that closing the window can wait for it.
import type { FlowReport } from "../../core/commands";
import type { FlowResultSide, ResultViewProps, ShownRun } from "../page/pageProps";
import { saveRunReport, type ReportStore } from "./reportSaving";
import { RunHistory } from "./RunHistory";
import { runPhaseLabel, stepStatusLabel } from "./runLabels";
import { RunSummary } from "./RunSummary";
import { StepResultTab } from "./StepResultTab";
import { SummaryDownloadButton } from "./SummaryDownloadButton";
import { useInspectionReveal } from "./useInspectionReveal";
import { commandReportStore, useRunReports } from "./useRunReports";

type SavedListener = (flowId: string, reports: FlowReport[]) => void;

// The run of the flow shown, if the run shown belongs to it.
const runOf = (props: ResultViewProps): ShownRun | null =>
  props.run && props.run.flow.id === props.flow.id ? props.run : null;

function ResultTab(props: ResultViewProps) {
  const run = runOf(props);
  const stepId = props.step?.id ?? "";
  const [reveal, setReveal] = useInspectionReveal(props.active, stepId, run?.id ?? "");
  const result = run?.state.results.find((candidate) => candidate.stepId === stepId);
  return (
    <StepResultTab
      result={result}
      shown={props.active}
      reveal={reveal}
      onRevealChange={setReveal}
    />
  );
}

export function createResultSide(store: ReportStore = commandReportStore): FlowResultSide {
  const listeners = new Set<SavedListener>();
  const savedElsewhere = (listener: SavedListener) => {
    listeners.add(listener);
    return () => {
      listeners.delete(listener);
    };
  };

  function RunActions(props: ResultViewProps) {
    const run = runOf(props);
    if (!run) return null;
    return (
      <SummaryDownloadButton
        flow={run.flow}
        state={run.state}
        runId={run.id}
        onError={props.onError}
      />
    );
  }

  function RunPanel(props: ResultViewProps) {
    const run = runOf(props);
    const { reports } = useRunReports({
      flowId: props.flow.id,
      shown: props.active,
      onError: props.onError,
      store,
      savedElsewhere,
    });
    return (
      <div className="flow-run-panel">
        {run && <RunSummary state={run.state} />}
        <RunHistory reports={reports} closeKey={`${run?.id ?? ""}\n${props.focusTurn ?? 0}`} />
      </div>
    );
  }

  return {
    phaseLabel: runPhaseLabel,
    statusLabel: stepStatusLabel,
    ResultTab,
    RunActions,
    RunPanel,
    onRunEnd: async (run) => {
      const finished = { flow: run.flow, state: run.state, runId: run.id };
      const reports = await saveRunReport(finished, store);
      for (const listener of listeners) listener(run.flow.id, reports);
    },
  };
}
