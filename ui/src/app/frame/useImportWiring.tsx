// The root's import dialog: the model with the window's effects, the dialog's parts for the modal
// host, and the sidebar's import card while it has not been dismissed.
import { useRef, useState } from "react";
import { fetchImportDocument, setSecret, validateWorkspace } from "../../core/commands";
import { isDesktop } from "../../core/shell";
import { newId, type Workspace } from "../../core/workspace";
import { ImportBody, ImportFooter, ImportHeading } from "../../transfer/dialog/ImportDialog";
import { ImportHint } from "../../transfer/dialog/ImportHint";
import { importedToast } from "../../transfer/dialog/importCounts";
import { secureCollection } from "../../transfer/dialog/secureCollection";
import { useImportDialog } from "../../transfer/dialog/useImportDialog";
import { createBackgroundImporter } from "../../transfer/importJobs";
import { startImportWorker } from "../../transfer/importWorkerStart";
import type { ModalParts } from "./ModalHost";
import type { ShowToast } from "../../components/toast/useToast";

export interface ImportWiring {
  getWorkspace(): Workspace;
  setWorkspace(update: (current: Workspace) => Workspace): void;
  closeDialog(): void;
  showRequests(): void;
  toast: ShowToast;
}

export function useImportWiring(wiring: ImportWiring) {
  // The model lives as long as the window; it reaches the root's latest callbacks through this.
  const latest = useRef(wiring);
  latest.current = wiring;
  const [importer] = useState(() => createBackgroundImporter(startImportWorker));
  const model = useImportDialog({
    importer,
    fetchDocument: fetchImportDocument,
    secure: (collection) =>
      secureCollection(collection, { desktop: isDesktop(), setSecret, uuid: newId }),
    validate: validateWorkspace,
    getWorkspace: () => latest.current.getWorkspace(),
    setWorkspace: (update) => latest.current.setWorkspace(update),
    imported: (count) => {
      latest.current.closeDialog();
      latest.current.showRequests();
      latest.current.toast("success", ...importedToast(count));
    },
  });
  const parts: ModalParts = {
    heading: <ImportHeading />,
    body: <ImportBody model={model} />,
    footer: <ImportFooter model={model} />,
  };
  const hint = (shown: boolean, open: () => void, dismiss: () => void) =>
    shown && <ImportHint onOpen={open} onDismiss={dismiss} />;
  return { model, parts, hint };
}
