// The stored reports of the selected flow: fetched when the flow changes or the page is shown,
// and again after each report save. Only the answer to the latest request counts, and only while
// its flow is still the selected one.
import { useCallback, useEffect, useRef, useState } from "react";
import { listFlowReports, saveFlowReport, type FlowReport } from "../../core/commands";
import { listStoredReports } from "./reportHistory";
import {
  failureText,
  isFinished,
  saveRunReport,
  type FinishedRun,
  type ReportStore,
} from "./reportSaving";

export interface RunReportsOptions {
  flowId: string;
  // The Flows page is the page shown.
  shown: boolean;
  onError(text: string): void;
  store?: ReportStore;
  // Listings that follow report saves made elsewhere (when a run ends), for this hook to show.
  savedElsewhere?(listener: (flowId: string, reports: FlowReport[]) => void): () => void;
}

export interface RunReports {
  // Newest first; empty while none are known for the selected flow.
  reports: FlowReport[];
  // Called with every state the runner reports; saves the report once the run has ended.
  onRunChange(run: FinishedRun): void;
}

export const commandReportStore: ReportStore = { save: saveFlowReport, list: listFlowReports };

interface Listed {
  flowId: string;
  reports: FlowReport[];
}

export function useRunReports({
  flowId,
  shown,
  onError,
  store = commandReportStore,
  savedElsewhere,
}: RunReportsOptions): RunReports {
  const [listed, setListed] = useState<Listed>({ flowId: "", reports: [] });
  const selected = useRef(flowId);
  const turn = useRef(0);
  const context = useRef({ onError, store });
  selected.current = flowId;
  context.current = { onError, store };

  // Gives an answer its turn; it is applied only if no later request began meanwhile.
  const follow = useCallback((forFlow: string, answer: Promise<FlowReport[]>) => {
    turn.current += 1;
    const mine = turn.current;
    const current = () => mine === turn.current && forFlow === selected.current;
    answer.then(
      (reports) => current() && setListed({ flowId: forFlow, reports }),
      (error: unknown) => current() && context.current.onError(failureText(error)),
    );
  }, []);

  useEffect(() => {
    if (!shown || flowId === "") return;
    follow(flowId, listStoredReports(flowId, context.current.store.list));
  }, [flowId, shown, follow]);

  useEffect(
    () => savedElsewhere?.((forFlow, reports) => follow(forFlow, Promise.resolve(reports))),
    [savedElsewhere, follow],
  );

  const onRunChange = useCallback(
    (run: FinishedRun) => {
      if (!isFinished(run.state)) return;
      const saved = saveRunReport(run, context.current.store);
      // The listing after the save takes its turn once the save is done, not before.
      saved.then(
        (reports) => follow(run.flow.id, Promise.resolve(reports)),
        (error: unknown) => context.current.onError(failureText(error)),
      );
    },
    [follow],
  );

  return { reports: listed.flowId === flowId ? listed.reports : [], onRunChange };
}
