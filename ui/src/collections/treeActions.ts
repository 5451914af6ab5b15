// What the application root does with the tree's reports: menu actions, moves and the delete
// undo. Every effect comes in through `TreeActionContext`; every write is a functional update of
// the latest workspace, and every check reads the latest workspace, so a collection deleted
// while a dialog was open or a copy was prepared is reported instead of being brought back.
import type { ShowToast } from "../components/toast/useToast";
import { formatNumber, translate } from "../core/i18n";
import type { SecretReader, SecretWriter } from "../core/secrets";
import { copySecretRefs } from "../core/secrets";
import { newRequest, type Collection, type Workspace } from "../core/workspace";
import { failureMessage } from "../core/workspaceStore";
import type { TreeDialog } from "./TreeActionDialog";
import type { TreeAction } from "./treeMenu";
import {
  addFolder,
  deleteTarget,
  duplicateCollection,
  duplicateRequest,
  moveRequest,
  renameTarget,
  requestsUnder,
  takeDeleteSnapshot,
  targetTitle,
  type DeleteSnapshot,
  type MoveAnchor,
  type TreeTarget,
} from "./treeOperations";

export type WorkspaceUpdate = (current: Workspace) => Workspace;

export interface TreeActionContext {
  getWorkspace(): Workspace;
  setWorkspace(update: WorkspaceUpdate): void;
  // The request being sent now, if any.
  busyId: string | null;
  settingsShown: boolean;
  leaveSettings(): void;
  showRequests(): void;
  toast: ShowToast;
  clearToast(): void;
  clearSearch(): void;
  openDialog(dialog: TreeDialog): void;
  // The collection settings dialog, for the collection's root ("") or a folder.
  openCollectionSettings(collectionId: string, folder: string): void;
  // The request editor's organisation tab, where the request's folder is chosen.
  openOrganisation(requestId: string): void;
  // The root's copy and export functions, which say in the toast how they went.
  copyText(text: string): void;
  exportCollection(collection: Collection): void;
  pushSnapshot(snapshot: DeleteSnapshot): void;
  isWorking(): boolean;
  setWorking(working: boolean): void;
  readSecret: SecretReader;
  writeSecret: SecretWriter;
}

const leavesSettings: ReadonlySet<TreeAction> = new Set(["edit", "rename", "add-folder", "delete"]);

function failure(text: string): Error {
  return new Error(translate(text));
}

function findCollection(workspace: Workspace, id: string): Collection | undefined {
  return workspace.collections.find((collection) => collection.id === id);
}

function requireCollection(workspace: Workspace, id: string): Collection {
  const collection = findCollection(workspace, id);
  if (!collection) throw failure("Koleksiyon artık mevcut değil.");
  return collection;
}

function requireNotRunning(context: TreeActionContext, target: TreeTarget): void {
  const collection = findCollection(context.getWorkspace(), target.collectionId);
  if (!collection || context.busyId === null) return;
  if (requestsUnder(collection, target).some((request) => request.id === context.busyId)) {
    throw failure("Önce devam eden isteği durdurun.");
  }
}

function replaceCollection(
  workspace: Workspace,
  id: string,
  change: (collection: Collection) => Collection,
): Workspace {
  if (!findCollection(workspace, id)) return workspace;
  return {
    ...workspace,
    collections: workspace.collections.map((c) => (c.id === id ? change(c) : c)),
  };
}

// A change of one collection: first tried on the latest workspace, so that its refusal reaches
// the caller, then written as an update of the latest workspace.
function changeCollection(
  context: TreeActionContext,
  id: string,
  change: (collection: Collection) => Collection,
): void {
  change(requireCollection(context.getWorkspace(), id));
  context.setWorkspace((current) => replaceCollection(current, id, change));
}

const activate = (requestId: string) => (current: Workspace) =>
  current.activeId === requestId ? current : { ...current, activeId: requestId };

export function selectRequest(context: TreeActionContext, requestId: string): void {
  context.showRequests();
  context.setWorkspace(activate(requestId));
}

function renameDialog(context: TreeActionContext, target: TreeTarget, title: string): TreeDialog {
  return {
    title: translate("Yeniden adlandır"),
    description: translate("“{0}” için yeni bir ad gir.", [title]),
    value: title,
    destructive: false,
    submit: (name) =>
      changeCollection(context, target.collectionId, (c) => renameTarget(c, target, name)),
  };
}

function addFolderDialog(
  context: TreeActionContext,
  target: TreeTarget,
  collection: Collection,
): TreeDialog {
  const parent = target.kind === "folder" ? target.path : "";
  return {
    title: translate(parent === "" ? "Yeni klasör" : "Alt klasör oluştur"),
    description: translate("{0} içinde oluşturulacak.", [parent || collection.name]),
    value: "",
    destructive: false,
    submit: (name) => {
      changeCollection(context, target.collectionId, (c) => addFolder(c, parent, name));
      context.clearSearch();
    },
  };
}

function deleteDescription(target: TreeTarget, collection: Collection): string {
  if (target.kind === "request") {
    return translate("Bu istek çalışma alanından kaldırılacak. Gönderim geçmişi korunur.");
  }
  const more = target.kind === "folder" ? " ve alt klasörler" : ", klasörler ve ortamlar";
  return translate("İçindeki {0} istek{1} de kaldırılacak. Gönderim geçmişi korunur.", [
    formatNumber(requestsUnder(collection, target).length),
    translate(more),
  ]);
}

function deleteDialog(
  context: TreeActionContext,
  target: TreeTarget,
  collection: Collection,
): TreeDialog {
  return {
    title: translate("“{0}” silinsin mi?", [targetTitle(collection, target)]),
    description: deleteDescription(target, collection),
    value: "",
    destructive: true,
    submit: () => {
      requireNotRunning(context, target);
      context.pushSnapshot(takeDeleteSnapshot(context.getWorkspace(), target));
      context.setWorkspace((current) => deleteTarget(current, target));
      context.clearToast();
    },
  };
}

function appendRequestCopy(
  current: Workspace,
  target: TreeTarget,
  copy: Collection["requests"][0],
) {
  const collection = findCollection(current, target.collectionId);
  if (target.kind !== "request" || !collection?.requests.some((r) => r.id === target.requestId)) {
    return current;
  }
  const next = replaceCollection(current, collection.id, (c) => ({
    ...c,
    requests: [...c.requests, copy],
  }));
  return { ...next, activeId: copy.id };
}

function appendCollectionCopy(current: Workspace, sourceId: string, copy: Collection) {
  if (!findCollection(current, sourceId)) return current;
  return {
    ...current,
    collections: [...current.collections, copy],
    activeId: copy.requests[0]?.id ?? current.activeId,
  };
}

// The copy waits for the credential store; meanwhile no other tree action runs. The copy is
// written only when its source still exists in the latest workspace.
async function duplicate(context: TreeActionContext, target: TreeTarget): Promise<void> {
  const { readSecret: read, writeSecret: write } = context;
  const source = requireCollection(context.getWorkspace(), target.collectionId);
  context.setWorking(true);
  try {
    if (target.kind === "request") {
      const request = source.requests.find((r) => r.id === target.requestId);
      if (!request) return;
      const copy = await copySecretRefs(duplicateRequest(request), read, write);
      const current = requireCollection(context.getWorkspace(), target.collectionId);
      if (!current.requests.some((r) => r.id === target.requestId)) return;
      context.setWorkspace((latest) => appendRequestCopy(latest, target, copy));
    } else {
      const copy = await copySecretRefs(duplicateCollection(source), read, write);
      requireCollection(context.getWorkspace(), target.collectionId);
      context.setWorkspace((latest) => appendCollectionCopy(latest, source.id, copy));
    }
    context.clearSearch();
    context.showRequests();
    context.toast("success", "Kopya oluşturuldu.");
  } finally {
    context.setWorking(false);
  }
}

function addRequest(context: TreeActionContext, target: TreeTarget): void {
  const request = { ...newRequest(), folder: target.kind === "folder" ? target.path : "" };
  context.setWorkspace((current) => {
    const next = replaceCollection(current, target.collectionId, (c) => ({
      ...c,
      requests: [...c.requests, request],
    }));
    return next === current ? current : { ...next, activeId: request.id };
  });
  context.clearSearch();
  context.showRequests();
}

function perform(
  context: TreeActionContext,
  target: TreeTarget,
  action: TreeAction,
  collection: Collection,
): void | Promise<void> {
  const requestId = target.kind === "request" ? target.requestId : "";
  switch (action) {
    case "open":
      return selectRequest(context, requestId);
    case "move":
      requireNotRunning(context, target);
      selectRequest(context, requestId);
      return context.openOrganisation(requestId);
    case "copy-url": {
      const request = collection.requests.find((r) => r.id === requestId);
      if (request) context.copyText(request.url);
      return;
    }
    case "edit":
      return context.openCollectionSettings(
        collection.id,
        target.kind === "folder" ? target.path : "",
      );
    case "export":
      return context.exportCollection(collection);
    case "rename":
      return context.openDialog(renameDialog(context, target, targetTitle(collection, target)));
    case "add-folder":
      return context.openDialog(addFolderDialog(context, target, collection));
    case "add-request":
      return addRequest(context, target);
    case "delete":
      requireNotRunning(context, target);
      return context.openDialog(deleteDialog(context, target, collection));
    case "duplicate":
      return duplicate(context, target);
  }
}

// Runs one action of a tree node (also the request editor's duplicate and delete buttons). A
// failure ends in the toast.
export async function runTreeAction(
  context: TreeActionContext,
  target: TreeTarget,
  action: TreeAction,
): Promise<void> {
  if (context.settingsShown && leavesSettings.has(action)) context.leaveSettings();
  const collection = findCollection(context.getWorkspace(), target.collectionId);
  if (!collection || context.isWorking()) return;
  try {
    await perform(context, target, action, collection);
  } catch (error) {
    context.toast("failure", failureMessage(error));
  }
}

// The tree's move: the request being sent may change its place among its folder's requests, but
// not its folder or collection.
export function moveTreeRequest(
  context: Pick<TreeActionContext, "getWorkspace" | "setWorkspace" | "busyId" | "toast">,
  requestId: string,
  collectionId: string,
  folder: string,
  anchor?: MoveAnchor,
): void {
  if (requestId === context.busyId) {
    const source = context
      .getWorkspace()
      .collections.find((c) => c.requests.some((r) => r.id === requestId));
    const request = source?.requests.find((r) => r.id === requestId);
    if (source && request && (source.id !== collectionId || request.folder !== folder)) {
      context.toast("failure", "Çalışan isteği başka klasöre taşımadan önce durdurun.");
      return;
    }
  }
  context.setWorkspace((current) => moveRequest(current, requestId, collectionId, folder, anchor));
}
