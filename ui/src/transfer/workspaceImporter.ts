// The importer the window uses: recognition with every document conversion plugged in.
import { convertHar } from "./harImport";
import { createImporter } from "./importer";
import { convertApiDescription } from "./openApiImport";
import { convertPostmanCollection } from "./postmanImport";

export const workspaceImporter = createImporter({
  postman: convertPostmanCollection,
  apiDescription: convertApiDescription,
  har: convertHar,
});
