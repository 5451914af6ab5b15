// The application root's side of the collection tree: the open tree dialog, the tree-work flag
// and the delete snapshots, with the handlers the tree and the request editor call.
import { useCallback, useMemo, useRef, useState, type ReactNode } from "react";
import { getSecret, setSecret } from "../core/commands";
import { TreeActionDialog, type TreeDialog } from "./TreeActionDialog";
import {
  moveTreeRequest,
  runTreeAction,
  selectRequest,
  type TreeActionContext,
} from "./treeActions";
import type { TreeAction } from "./treeMenu";
import {
  undoDelete,
  type DeleteSnapshot,
  type MoveAnchor,
  type TreeTarget,
} from "./treeOperations";

// Undo reaches back this many deletes; older snapshots are dropped first.
export const snapshotLimit = 20;

// What the root hands in: its workspace, page and toast functions (the secret store defaults to
// the command wrappers).
export type TreeActionOptions = Pick<
  TreeActionContext,
  | "getWorkspace"
  | "setWorkspace"
  | "busyId"
  | "settingsShown"
  | "leaveSettings"
  | "showRequests"
  | "toast"
  | "clearToast"
  | "openCollectionSettings"
  | "openOrganisation"
  | "copyText"
  | "exportCollection"
> &
  Partial<Pick<TreeActionContext, "readSecret" | "writeSecret">> & {
    setSearch(text: string): void;
  };

export interface TreeActions {
  onAction(target: TreeTarget, action: TreeAction): Promise<void>;
  onMove(requestId: string, collectionId: string, folder: string, anchor?: MoveAnchor): void;
  onSelect(requestId: string): void;
  onManage(collectionId: string): void;
  // The open rename, new-folder or delete dialog, for the modal host's tree slot.
  dialog: ReactNode;
  working: boolean;
  snapshotCount: number;
  // Restores the newest delete and forgets it.
  undo(): void;
  // Forgets every delete (the undo bar's close button, a recovery from the backup).
  dropSnapshots(): void;
}

export function useTreeActions(options: TreeActionOptions): TreeActions {
  const latest = useRef(options);
  latest.current = options;
  // Each opening is a dialog of its own, with a fresh name field.
  const [dialog, setDialog] = useState<{ description: TreeDialog; serial: number } | null>(null);
  const openings = useRef(0);
  const [working, setWorkingState] = useState(false);
  const workingNow = useRef(false);
  const [snapshots, setSnapshots] = useState<readonly DeleteSnapshot[]>([]);
  const snapshotsNow = useRef(snapshots);
  snapshotsNow.current = snapshots;

  const context = useCallback((): TreeActionContext => {
    const o = latest.current;
    return {
      getWorkspace: o.getWorkspace,
      setWorkspace: o.setWorkspace,
      busyId: o.busyId,
      settingsShown: o.settingsShown,
      leaveSettings: o.leaveSettings,
      showRequests: o.showRequests,
      toast: o.toast,
      clearToast: o.clearToast,
      clearSearch: () => o.setSearch(""),
      openDialog: (description) => {
        openings.current += 1;
        setDialog({ description, serial: openings.current });
      },
      openCollectionSettings: o.openCollectionSettings,
      openOrganisation: o.openOrganisation,
      copyText: o.copyText,
      exportCollection: o.exportCollection,
      pushSnapshot: (snapshot) => setSnapshots((list) => [...list, snapshot].slice(-snapshotLimit)),
      isWorking: () => workingNow.current,
      setWorking: (value) => {
        workingNow.current = value;
        setWorkingState(value);
      },
      readSecret: o.readSecret ?? getSecret,
      writeSecret: o.writeSecret ?? setSecret,
    };
  }, []);

  const handlers = useMemo(
    () => ({
      onAction: (target: TreeTarget, action: TreeAction) =>
        runTreeAction(context(), target, action),
      onMove: (requestId: string, collectionId: string, folder: string, anchor?: MoveAnchor) =>
        moveTreeRequest(context(), requestId, collectionId, folder, anchor),
      onSelect: (requestId: string) => selectRequest(context(), requestId),
      onManage: (collectionId: string) => {
        const o = latest.current;
        if (o.settingsShown) o.leaveSettings();
        o.openCollectionSettings(collectionId, "");
      },
      undo: () => {
        const newest = snapshotsNow.current.at(-1);
        if (!newest) return;
        latest.current.setWorkspace((current) => undoDelete(current, newest));
        setSnapshots((list) => list.filter((snapshot) => snapshot !== newest));
      },
      dropSnapshots: () => setSnapshots([]),
    }),
    [context],
  );

  return {
    ...handlers,
    dialog: dialog && (
      <TreeActionDialog
        key={dialog.serial}
        dialog={dialog.description}
        onClose={() => setDialog(null)}
      />
    ),
    working,
    snapshotCount: snapshots.length,
  };
}
