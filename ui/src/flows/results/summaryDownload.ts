// Saving the run's summary report as a file: the same report, with the same id, as the stored one.
import { buildFlowReport } from "../reportBuilder";
import type { FinishedRun } from "./reportSaving";

export const summaryFileName = "tolvane-flow-report.json";

export type SaveTextFile = (name: string, contents: string) => Promise<boolean>;

// Resolves whether the file was written (false when the dialog was cancelled).
export function downloadRunSummary(run: FinishedRun, save: SaveTextFile): Promise<boolean> {
  return save(summaryFileName, buildFlowReport(run.flow, run.state, run.runId));
}
