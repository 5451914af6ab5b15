// The run summary: passed and failed tests over every step, and the run's duration once it has
// ended (while it runs, a note that the log lives only in this session).
import { translate } from "../../core/i18n";
import { isRunActive, type RunState } from "../runState";
import "../../styles/flowResults.css";
import { durationText, failedText, passedText, runTally, sessionOnlyNote } from "./runSummary";

export interface RunSummaryProps {
  state: RunState;
}

export function RunSummary({ state }: RunSummaryProps) {
  const { passed, failed, durationMs } = runTally(state);
  const closing = isRunActive(state.phase)
    ? translate(sessionOnlyNote)
    : durationMs === undefined
      ? undefined
      : durationText(durationMs);
  return (
    <div className="flow-run-summary">
      <span className="passed">{passedText(passed)}</span>
      <span className="failed">{failedText(failed)}</span>
      {closing !== undefined && <span className="flow-run-closing">{closing}</span>}
    </div>
  );
}
