// What the frame calls for the exports: build the text, save it through the given effects and
// report the outcome where each entry point reports it.
import type { ShowToast } from "../../components/toast/useToast";
import type { Flow } from "../../core/flowRecords";
import type { SecretReader } from "../../core/secrets";
import type { Collection, Workspace } from "../../core/workspace";
import { failureMessage } from "../../core/workspaceStore";
import { cliExportFileName, exportFlowForCli } from "./cliExport";
import { exportCollection } from "./collectionExport";

export type SaveTextFile = (name: string, contents: string) => Promise<boolean>;

export interface ToastEffects {
  saveTextFile: SaveTextFile;
  toast: ShowToast;
}

export interface CliExportEffects {
  saveTextFile: SaveTextFile;
  // The credential store's reader; given on the desktop only.
  readSecret?: SecretReader;
  // The Flows page's error line.
  showError(message: string): void;
}

// Translated when the toast shows it.
export const savedToast = "Dosya kaydedildi.";

export const collectionExportFileName = (collection: Collection): string =>
  `${collection.name}.tolvane.json`;

// Saves an export's text: the toast says the file was saved, says nothing after a cancel, and
// shows a failure's text.
export async function saveExportText(
  name: string,
  text: string,
  effects: ToastEffects,
): Promise<void> {
  try {
    if (await effects.saveTextFile(name, text)) effects.toast("success", savedToast);
  } catch (error) {
    effects.toast("failure", failureMessage(error));
  }
}

// The collection tree's export: a failure while building the text shows in the toast too.
export async function saveCollectionExport(
  collection: Collection,
  effects: ToastEffects,
): Promise<void> {
  let text: string;
  try {
    text = exportCollection(collection);
  } catch (error) {
    effects.toast("failure", failureMessage(error));
    return;
  }
  await saveExportText(collectionExportFileName(collection), text, effects);
}

// The Flows page's export for the command line: nothing follows a save or a cancel; a failure of
// the credential read, the pre-run check or the save goes to the page's error line, and then
// nothing is written.
export async function saveFlowForCli(
  workspace: Workspace,
  flow: Flow,
  effects: CliExportEffects,
): Promise<void> {
  try {
    const text = await exportFlowForCli(workspace, flow, effects.readSecret);
    await effects.saveTextFile(cliExportFileName, text);
  } catch (error) {
    effects.showError(failureMessage(error));
  }
}
