// The window's one import dialog model, kept for the application's life so the dialog shows its
// previous text, address and preview when it opens again. Only the dialog's own parts follow its
// state, so typing in the dialog draws the dialog alone, not the window around it.
import { useState, useSyncExternalStore } from "react";
import {
  ImportDialogModel,
  type ImportDialogEffects,
  type ImportDialogState,
} from "./importDialogModel";

export function useImportDialog(effects: ImportDialogEffects): ImportDialogModel {
  const [model] = useState(() => new ImportDialogModel(effects));
  return model;
}

export function useImportState(model: ImportDialogModel): ImportDialogState {
  return useSyncExternalStore(model.subscribe, model.getState, model.getState);
}
