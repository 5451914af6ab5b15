// The dialogs of the active request that the modal host shows: the dynamic values manager and
// the response binding editor, over the latest workspace.
import { getSecret, redactHistoryBinding } from "../../core/commands";
import {
  effectiveVariables,
  type Collection,
  type SavedRequest,
  type Workspace,
} from "../../core/workspace";
import { updateRequest } from "../../request/editor/requestEdits";
import { DynamicValuesManager } from "../../request/DynamicValuesManager";
import { validateDynamicValue } from "../../request/dynamicValue";
import { createResolver } from "../../request/resolution";
import { addBinding } from "../../request/bindingAdd";
import { BindingEditor } from "../../request/BindingEditor";
import type { ResponseBinding } from "../../request/bindings";
import type { RequestSending } from "./useRequestSending";
import type { ShowToast } from "../../components/toast/useToast";

export interface DynamicValuesDialogProps {
  workspace: Workspace;
  collection: Collection;
  request: SavedRequest;
  edit(update: (workspace: Workspace) => Workspace): void;
  onClose(): void;
  // Present when opened from a field: the field's text and what sets it.
  initialReference?: string;
  onInsert?(reference: string): void;
}

// Keyed by the request by its caller, so a draft never moves to another request.
export function DynamicValuesDialog(props: DynamicValuesDialogProps) {
  const { request, collection, workspace } = props;
  const requestId = request.id;
  return (
    <DynamicValuesManager
      dynamicValues={request.dynamicValues}
      onChange={(dynamicValues) =>
        props.edit((current) => updateRequest(current, requestId, { dynamicValues }))
      }
      preview={(dynamicValues, name) =>
        createResolver(
          { ...request, dynamicValues },
          effectiveVariables(workspace, collection, request),
          getSecret,
        ).resolve(`dynamic.${name}`)
      }
      validate={validateDynamicValue}
      onInsert={props.onInsert}
      initialReference={props.initialReference}
      onClose={props.onClose}
    />
  );
}

export interface BindingDialogProps {
  workspace: Workspace;
  collection: Collection;
  request: SavedRequest;
  sending: RequestSending;
  edit(update: (workspace: Workspace) => Workspace): void;
  toast: ShowToast;
}

// The response binding editor over the request's kept response: a new binding is applied to
// that response at once, its secret value hidden in the history first.
export function BindingDialog(props: BindingDialogProps) {
  const { request, collection, sending } = props;
  const requestId = request.id;
  const { responses, errors, busy } = sending.state;
  const lastSendFailed = errors.has(requestId);
  const response = lastSendFailed ? null : responses.get(requestId);
  const bindings = (request.responseBindings ?? []) as ResponseBinding[];
  return (
    <BindingEditor
      response={response}
      bindings={bindings}
      variables={effectiveVariables(props.workspace, collection, request)}
      busy={busy !== null}
      onChange={(responseBindings) =>
        props.edit((current) => updateRequest(current, requestId, { responseBindings }))
      }
      onAdd={(binding) =>
        addBinding(
          binding,
          {
            collectionId: collection.id,
            requestId,
            environmentId: collection.activeEnvironmentId,
            response,
            busy: busy !== null,
            lastSendFailed,
          },
          {
            redactHistory: redactHistoryBinding,
            apply: sending.applyBindings,
            changeWorkspace: props.edit,
            setReport: sending.runner.setBindingReport,
            toast: props.toast,
          },
        )
      }
    />
  );
}
