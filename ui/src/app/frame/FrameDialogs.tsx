// The frame's one dialog host with the editors of each dialog kind: the environment editor, the
// collection settings, dynamic values, response bindings, and the import dialog's parts.
import type { ReactNode } from "react";
import { CollectionSettings } from "../../collections/CollectionSettings";
import { updateCollection } from "../../collections/collectionUpdates";
import { EnvironmentEditor } from "../../collections/EnvironmentEditor";
import type { Collection, SavedRequest, Workspace } from "../../core/workspace";
import type { DynamicField } from "./ActiveRequestView";
import { ModalHost, type ModalKind, type ModalParts } from "./ModalHost";
import { modalParts } from "./modalParts";
import { BindingDialog, DynamicValuesDialog } from "./RequestDialogs";
import type { RequestSending } from "./useRequestSending";
import type { ShowToast } from "../../components/toast/useToast";

export interface FrameDialogsProps {
  hidden: boolean;
  treeDialog: ReactNode;
  kind: ModalKind | null;
  importParts: ModalParts;
  workspace: Workspace;
  collection: Collection | undefined;
  request: SavedRequest | undefined;
  // The collection and folder scope the collection settings show.
  settingsCollection: Collection | undefined;
  settingsScope: string;
  dynamicField: DynamicField | null;
  sending: RequestSending;
  edit(update: Workspace | ((current: Workspace) => Workspace)): void;
  toast: ShowToast;
  // The collection settings' export button, offered when exporting is available.
  collectionExport?: {
    exportCollection(collection: Collection): string;
    onExport(fileName: string, text: string): void;
  };
  onDone(): void;
  onClose(): void;
}

function editors(props: FrameDialogsProps) {
  const { workspace, collection, request, settingsCollection, edit } = props;
  return {
    environmentEditor: collection && (
      <EnvironmentEditor
        key={collection.id}
        workspace={workspace}
        collection={collection}
        onChange={edit}
      />
    ),
    dynamicValues: request && collection && (
      <DynamicValuesDialog
        key={request.id}
        workspace={workspace}
        collection={collection}
        request={request}
        edit={edit}
        initialReference={props.dynamicField?.text}
        onInsert={props.dynamicField?.insert}
        onClose={props.onDone}
      />
    ),
    bindingEditor: request && collection && (
      <BindingDialog
        key={request.id}
        workspace={workspace}
        collection={collection}
        request={request}
        sending={props.sending}
        edit={edit}
        toast={props.toast}
      />
    ),
    collectionSettings: settingsCollection && (
      <CollectionSettings
        key={`${settingsCollection.id}\n${props.settingsScope}`}
        collection={settingsCollection}
        onChange={(update) =>
          edit((current) => updateCollection(current, settingsCollection.id, update))
        }
        onExport={props.collectionExport?.onExport ?? (() => {})}
        exportCollection={props.collectionExport?.exportCollection}
        initialScope={props.settingsScope}
        globalVariables={workspace.variables}
      />
    ),
  };
}

export function FrameDialogs(props: FrameDialogsProps) {
  const { kind } = props;
  const parts =
    kind === "import"
      ? props.importParts
      : kind &&
        modalParts(kind, {
          requestName: props.request?.name ?? "",
          collectionName: props.collection?.name ?? "",
          ...editors(props),
          onDone: props.onDone,
        });
  return (
    <ModalHost
      hidden={props.hidden}
      treeDialog={props.treeDialog}
      kind={kind}
      parts={parts}
      onClose={props.onClose}
    />
  );
}
