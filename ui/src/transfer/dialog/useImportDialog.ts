// The window's one import dialog model, kept for the application's life so the dialog shows its
// previous text, address and preview when it opens again.
import { useState, useSyncExternalStore } from "react";
import {
  ImportDialogModel,
  type ImportDialogEffects,
  type ImportDialogState,
} from "./importDialogModel";

export function useImportDialog(
  effects: ImportDialogEffects,
): [ImportDialogModel, ImportDialogState] {
  const [model] = useState(() => new ImportDialogModel(effects));
  const state = useSyncExternalStore(model.subscribe, model.getState, model.getState);
  return [model, state];
}
