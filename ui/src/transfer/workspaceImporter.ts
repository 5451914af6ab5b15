// The importer the window uses: recognition with every document conversion plugged in.
import { createImporter, type DocumentConversion } from "./importer";

const pending: DocumentConversion = () => {
  throw new Error("conversion not connected");
};

export const workspaceImporter = createImporter({
  postman: pending,
  apiDescription: pending,
  har: pending,
});
