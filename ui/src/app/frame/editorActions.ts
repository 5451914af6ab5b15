// The request editor's actions as the root carries them out: edits by request id on the latest
// workspace, the tree's own duplicate, delete and move, the dialogs, and the cookie session.
import type { TreeAction } from "../../collections/treeMenu";
import type { MoveAnchor, TreeTarget } from "../../collections/treeOperations";
import { resetCookies } from "../../core/commands";
import type { SavedRequest, Workspace } from "../../core/workspace";
import { failureMessage } from "../../core/workspaceStore";
import type { EditorCollection, RequestEditorActions } from "../../request/editor/editorContract";
import { cookieScope, updateRequest } from "../../request/editor/requestEdits";
import type { ModalKind } from "./ModalHost";
import type { ShowToast } from "../../components/toast/useToast";

export interface EditorActionSources {
  edit(update: (workspace: Workspace) => Workspace): void;
  treeAction(target: TreeTarget, action: TreeAction): void;
  move(requestId: string, collectionId: string, folder: string, anchor?: MoveAnchor): void;
  openModal(kind: ModalKind): void;
  openCollectionSettings(collectionId: string, scope: string): void;
  send(): void;
  cancel(): void;
  toast: ShowToast;
}

export function editorActions(
  sources: EditorActionSources,
  request: SavedRequest,
  collection: EditorCollection,
): RequestEditorActions {
  const target: TreeTarget = {
    kind: "request",
    collectionId: collection.id,
    requestId: request.id,
  };
  return {
    edit: (changes) => sources.edit((current) => updateRequest(current, request.id, changes)),
    send: sources.send,
    cancel: sources.cancel,
    duplicate: () => sources.treeAction(target, "duplicate"),
    remove: () => sources.treeAction(target, "delete"),
    moveToCollection: (collectionId) => {
      if (collectionId !== collection.id) sources.move(request.id, collectionId, "");
    },
    openDynamicValues: () => sources.openModal("dynamic"),
    openVariables: () => sources.openModal("variables"),
    openExtract: () => sources.openModal("extract"),
    openCollectionSettings: () => sources.openCollectionSettings(collection.id, ""),
    resetCookies: () =>
      void resetCookies(cookieScope(collection)).then(
        () => sources.toast("success", "Cookie oturumu temizlendi."),
        (error: unknown) => sources.toast("failure", failureMessage(error)),
      ),
  };
}
