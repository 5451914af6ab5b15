// The import's reading and conversion, run in a worker so that a large description never holds
// the window: a chosen file or the parts of a text, and the file name, in; the import result or
// the importer's message out. The messages are translated here, into the language the window
// names.
import { setInterfaceLanguage } from "../core/i18n";
import type { ImportJob, ImportReply } from "./importJobs";
import { workspaceImporter } from "./workspaceImporter";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<ImportJob>) => void) | null;
  postMessage(reply: ImportReply): void;
};

// The parts received so far of the job they belong to; a part of a newer job starts afresh.
let received: { id: number; parts: string[] } = { id: 0, parts: [] };

function textOf(job: ImportJob): Promise<string> | string | null {
  if ("file" in job) return job.file.text();
  if (job.id !== received.id) received = { id: job.id, parts: [] };
  received.parts.push(job.part);
  if (!("fileName" in job)) return null;
  const text = received.parts.join("");
  received = { id: 0, parts: [] };
  return text;
}

scope.onmessage = async ({ data }) => {
  try {
    const text = await textOf(data);
    if (text === null || !("fileName" in data)) return;
    setInterfaceLanguage(data.language);
    scope.postMessage({ id: data.id, result: workspaceImporter(text, data.fileName) });
  } catch (error) {
    scope.postMessage({ id: data.id, message: error instanceof Error ? error.message : "" });
  }
};
