// A file chosen or dropped in the import dialog, as the dialog's model takes it: its text read as
// UTF-8 (invalid sequences replaced), and the file itself for the importer, which reads it in its
// worker.
import type { ChosenFile } from "./importDialogModel";

export const chosenFile = (file: File): ChosenFile => ({
  name: file.name,
  size: file.size,
  text: () => file.text(),
  source: file,
});
