// Starts the window's import worker: a script of its own among the interface's files, built from
// importWorker.ts, served by the shell like every other file of the interface.
import type { ImportWorker } from "./importJobs";

export const startImportWorker = (): ImportWorker =>
  new Worker(new URL("./importWorker.ts", import.meta.url), {
    type: "module",
    name: "import",
  }) as unknown as ImportWorker;
