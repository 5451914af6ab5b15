// The dialogs of the active request that the modal host shows: the dynamic values manager and
// the response binding editor, over the latest workspace.
import { getSecret } from "../../core/commands";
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
