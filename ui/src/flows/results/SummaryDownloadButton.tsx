// The icon button that saves the shown run's summary report as a file; offered once the run is
// no longer active.
import { Download } from "lucide-react";
import { saveTextFile } from "../../core/commands";
import type { Flow } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import { isRunActive, type RunState } from "../runState";
import { failureText } from "./reportSaving";
import { downloadRunSummary, type SaveTextFile } from "./summaryDownload";

export interface SummaryDownloadButtonProps {
  // The flow as copied when the run started.
  flow: Flow;
  state: RunState;
  runId: string;
  onError(text: string): void;
  save?: SaveTextFile;
}

export function SummaryDownloadButton({
  flow,
  state,
  runId,
  onError,
  save = saveTextFile,
}: SummaryDownloadButtonProps) {
  if (isRunActive(state.phase)) return null;
  const label = translate("Özet raporu kaydet");
  const download = () => {
    downloadRunSummary({ flow, state, runId }, save).catch((error: unknown) =>
      onError(failureText(error)),
    );
  };
  return (
    <button
      type="button"
      className="icon-button"
      aria-label={label}
      title={label}
      onClick={download}
    >
      <Download size={16} aria-hidden="true" />
    </button>
  );
}
