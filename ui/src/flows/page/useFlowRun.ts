// The page's side of a run: the session behind the run controls, the shown run, the draft held
// while it runs, and the stop when the page goes away.
import { useEffect, useRef, useState } from "react";
import type { Flow } from "../../core/flowRecords";
import { newId } from "../../core/workspace";
import { failureMessage } from "../../core/workspaceStore";
import { useDraft } from "../../hooks/useDraft";
import type { StepExecutor } from "../run/stepExecution";
import { isRunActive } from "../runState";
import type { FlowsPageProps } from "./pageProps";
import { RunSession, type ShownRun } from "./runSession";

type RunProps = Pick<FlowsPageProps, "createExecution" | "createRunner" | "onActivity" | "results">;

export interface FlowRun {
  run: ShownRun | null;
  running: boolean;
  session: RunSession<StepExecutor>;
  // Starts a run of the flow; false when none started. A refusal becomes the error text.
  start(flow: Flow, paused: boolean): boolean;
  // Hides the shown run (an edit, another flow) and forgets a finished runner.
  clear(): void;
}

export function useFlowRun(props: RunProps, onError: (message: string) => void): FlowRun {
  const latest = useRef({ props, onError });
  latest.current = { props, onError };
  const [run, setRun] = useState<ShownRun | null>(null);
  const [session] = useState(
    () =>
      new RunSession<StepExecutor>({
        createExecution: (flow) => latest.current.props.createExecution(flow),
        createRunner: (flow, dependencies) => latest.current.props.createRunner(flow, dependencies),
        newRunId: newId,
        show: setRun,
        activity: (active, stop) => latest.current.props.onActivity(active, stop),
        finished: (finished) => {
          const saving = latest.current.props.results?.onRunEnd?.(finished);
          saving?.catch((error: unknown) => latest.current.onError(failureMessage(error)));
        },
      }),
  );
  const running = run !== null && isRunActive(run.state.phase);
  useDraft(running);

  useEffect(() => () => session.dispose(), [session]);

  const start = (flow: Flow, paused: boolean) => {
    if (session.active) return false;
    onError("");
    try {
      return session.start(flow, paused);
    } catch (error) {
      onError(failureMessage(error));
      return false;
    }
  };
  const clear = () => {
    if (session.active) return;
    session.forget();
    setRun(null);
  };
  return { run, running, session, start, clear };
}
