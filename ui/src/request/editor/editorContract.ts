// The request editor's side of its contract with the root: what it asks the root to do, and what
// other modules render inside it. The editor and its panels share it.
import type { ReactNode } from "react";
import type { Collection } from "../../core/workspace";
import type { RequestChanges } from "./requestEdits";

// What the editor reads of the request's collection: its id, active environment and folder
// paths. (The variable count comes on its own.)
export type EditorCollection = Pick<
  Collection,
  "id" | "activeEnvironmentId" | "folders" | "requests"
>;

// What the editor asks of the root. `edit` writes into the request this render shows, found by
// id when the write lands (a write that arrives after the user moved on still lands there).
export interface RequestEditorActions {
  edit(changes: RequestChanges): void;
  send(): void;
  cancel(): void;
  duplicate(): void;
  remove(): void;
  moveToCollection(collectionId: string): void;
  openDynamicValues(): void;
  openVariables(): void;
  openExtract(): void;
  openCollectionSettings(): void;
  resetCookies(): void;
}

// What other modules render inside the editor.
export interface RequestEditorSlots {
  jsonBodyEditor: ReactNode;
  uploadPanel: ReactNode;
  bindingList: ReactNode;
  // The running send's elapsed time, shown in the cancel button.
  elapsed: ReactNode;
}
