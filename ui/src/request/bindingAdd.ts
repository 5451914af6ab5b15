// Adding a binding made in the binding dialog: a secret one first hides its field in the request's
// stored history, then the binding runs once on the kept response, and it joins the request only
// when that wrote a value. Effects (the history command, the bindings function, the workspace,
// the runner's report and the toast) come in as arguments.
import type { ResponseOutput } from "../core/commands";
import { translate } from "../core/i18n";
import { composeMessage } from "../core/messageText";
import type { Workspace } from "../core/workspace";
import { failureMessage } from "../core/workspaceStore";
import type { ShowToast } from "../components/toast/useToast";
import type { ApplyBindings, BindingReport, ResponseBinding } from "./bindings";

export interface BindingAddTarget {
  collectionId: string;
  requestId: string;
  environmentId?: string | null;
  // The kept response of the request; none when it has not been sent.
  response: ResponseOutput | null | undefined;
  busy: boolean;
  lastSendFailed: boolean;
}

export interface BindingAddEffects {
  redactHistory(collectionId: string, requestId: string, pointer: string): Promise<unknown>;
  apply: ApplyBindings;
  changeWorkspace(update: (current: Workspace) => Workspace): void;
  setReport(requestId: string, report: BindingReport): void;
  toast: ShowToast;
}

// The request's bindings with one more, written into the latest workspace; a request removed
// meanwhile stays removed.
export function appendBinding(
  workspace: Workspace,
  collectionId: string,
  requestId: string,
  binding: ResponseBinding,
): Workspace {
  let found = false;
  const collections = workspace.collections.map((collection) => {
    if (collection.id !== collectionId) return collection;
    const requests = collection.requests.map((request) => {
      if (request.id !== requestId) return request;
      found = true;
      return { ...request, responseBindings: [...(request.responseBindings ?? []), binding] };
    });
    return found ? { ...collection, requests } : collection;
  });
  return found ? { ...workspace, collections } : workspace;
}

// Answers whether the binding was added.
export async function addBinding(
  binding: ResponseBinding,
  target: BindingAddTarget | null,
  effects: BindingAddEffects,
): Promise<boolean> {
  if (!target?.response || target.busy || target.lastSendFailed) return false;
  const { collectionId, requestId } = target;
  if (binding.secret !== false) {
    try {
      await effects.redactHistory(collectionId, requestId, binding.pointer);
    } catch (error) {
      effects.toast(
        "failure",
        composeMessage("Geçmişte gizleme uygulanamadı: {0}", [failureMessage(error)]),
      );
      return false;
    }
  }
  const report = await effects.apply(
    target.response,
    [binding],
    collectionId,
    target.environmentId,
  );
  if (report.updates.length === 0) {
    effects.toast("failure", report.warnings.join(" "));
    return false;
  }
  effects.changeWorkspace((current) => appendBinding(current, collectionId, requestId, binding));
  effects.setReport(requestId, report);
  effects.toast(
    "success",
    translate("{{{0}}} atandı; sonraki başarılı yanıtlarda otomatik güncellenecek.", [
      binding.variable,
    ]),
  );
  return true;
}
