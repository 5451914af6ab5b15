// The root's one request runner and the send and cancel handlers of the request editor and the
// send shortcut: the flow page and an update being installed hold sends back, and a send runs
// for the active request of the latest workspace.
import { useMemo } from "react";
import { setSecret } from "../../core/commands";
import type { Workspace } from "../../core/workspace";
import { failureMessage } from "../../core/workspaceStore";
import { createApplyBindings, type ApplyBindings } from "../../request/bindings";
import type { RequestRunner, RunnerState } from "../../request/requestRunner";
import { useRequestRunner } from "../../request/useRequestRunner";
import { activeCollection, activeRequest } from "./frameEdits";
import type { ShowToast } from "../../components/toast/useToast";

export interface SendingSources {
  getWorkspace(): Workspace;
  setWorkspace(update: (workspace: Workspace) => Workspace): void;
  flowActive(): boolean;
  updateApplying(): boolean;
  toast: ShowToast;
  // After each send, however it ended.
  onEnded(): void;
}

export interface RequestSending {
  runner: RequestRunner;
  state: RunnerState;
  // Applies bindings to a response into the latest workspace (also outside a send).
  applyBindings: ApplyBindings;
  send(): void;
  cancel(): void;
}

export function useRequestSending(sources: SendingSources): RequestSending {
  const { getWorkspace, setWorkspace } = sources;
  const applyBindings = useMemo(
    () =>
      createApplyBindings({
        readWorkspace: getWorkspace,
        changeWorkspace: setWorkspace,
        setSecret,
      }),
    [getWorkspace, setWorkspace],
  );
  const [runner, state] = useRequestRunner(applyBindings);
  const send = () => {
    if (sources.flowActive()) {
      sources.toast("failure", "Önce Akışlar bölümündeki çalıştırmayı tamamlayın veya durdurun.");
      return;
    }
    const workspace = getWorkspace();
    const request = activeRequest(workspace);
    const collection = activeCollection(workspace);
    if (!request || !collection || runner.getState().busy || sources.updateApplying()) return;
    void runner.run(workspace, collection, request).then(sources.onEnded);
  };
  const cancel = () => {
    runner.cancel().catch((error: unknown) => sources.toast("failure", failureMessage(error)));
  };
  return { runner, state, applyBindings, send, cancel };
}
