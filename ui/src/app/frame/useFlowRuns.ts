// The root's side of flow runs: the gate through which the Flows page sets up a run (refused while
// an editor send, a close or an update could clash with it), and whether a run is active, which
// the rail shows and the close protocol stops.
import { useRef, useState } from "react";
import { cancelRequest, getSecret, sendRequest } from "../../core/commands";
import type { Workspace } from "../../core/workspace";
import { createRunGate, type RunGate } from "../../flows/run/runGate";
import { prepareSend } from "../../request/assembly";
import type { RequestSending } from "./useRequestSending";

export interface FlowRunSources {
  getWorkspace(): Workspace;
  isEditorSending(): boolean;
  isClosing(): boolean;
  isApplyingUpdate(): boolean;
  sending: RequestSending;
}

export interface FlowRuns {
  gate: RunGate;
  active: boolean;
  reportActivity(active: boolean, stop?: () => void): void;
}

export function useFlowRuns(sources: FlowRunSources): FlowRuns {
  const latest = useRef(sources);
  latest.current = sources;
  const [gate] = useState(() =>
    createRunGate(
      {
        isEditorSending: () => latest.current.isEditorSending(),
        isClosing: () => latest.current.isClosing(),
        isApplyingUpdate: () => latest.current.isApplyingUpdate(),
        readWorkspace: () => latest.current.getWorkspace(),
      },
      {
        prepare: prepareSend,
        readSecret: getSecret,
        send: sendRequest,
        cancel: cancelRequest,
        bind: (...args) => latest.current.sending.applyBindings(...args),
      },
    ),
  );
  const [active, setActive] = useState(false);
  const reportActivity = (isActive: boolean, stop?: () => void) => {
    gate.reportActivity(isActive, stop);
    setActive(isActive);
  };
  return { gate, active, reportActivity };
}
