// Storing a run's report when the run ends. The report is built and checked here, so that one
// the store would refuse is reported instead of lost; the save is registered with the pending
// saves before this returns, so closing the application waits for it.
import type { FlowReport } from "../../core/commands";
import type { Flow } from "../../core/flowRecords";
import { composeMessage } from "../../core/messageText";
import { buildFlowReport, type ReportRunState } from "../reportBuilder";
import { validateFlowReport } from "../reportCheck";
import { trackReportSave } from "../reportSaves";
import { finalPhases, type RunState } from "../runState";
import { listStoredReports, type ListReports } from "./reportHistory";

export interface ReportStore {
  save(report: FlowReport): Promise<unknown>;
  list: ListReports;
}

// The flow as copied when the run started, the run's state and its id.
export interface FinishedRun {
  flow: Flow;
  state: RunState & ReportRunState;
  runId: string;
}

// A native refusal arrives as its text, an interface failure as an error.
export const failureText = (error: unknown) =>
  error instanceof Error ? error.message : String(error);

// Kept in its source form: the page shows it in the language of the moment.
const saveFailure = (error: unknown) =>
  new Error(composeMessage("Akış özeti kaydedilemedi: {0}", [failureText(error)]));

export function reportOf(run: FinishedRun): FlowReport {
  const report = JSON.parse(buildFlowReport(run.flow, run.state, run.runId)) as FlowReport;
  validateFlowReport(report);
  return report;
}

// Saves the report, then lists the flow's stored reports again. Rejects with the text to show
// when building, checking, saving or listing fails.
export function saveRunReport(run: FinishedRun, store: ReportStore): Promise<FlowReport[]> {
  let report: FlowReport;
  try {
    report = reportOf(run);
  } catch (error) {
    return Promise.reject(saveFailure(error));
  }
  const saving = trackReportSave(new Promise((resolve) => resolve(store.save(report))));
  return saving
    .then(() => listStoredReports(report.flowId, store.list))
    .catch((error) => {
      throw saveFailure(error);
    });
}

export const isFinished = (state: RunState) => finalPhases.has(state.phase);
