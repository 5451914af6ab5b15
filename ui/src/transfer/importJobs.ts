// Imports run in a worker, one at a time. A chosen file goes to the worker as it is, to be read
// there. A text goes out in parts, each posted in a task of its own, because copying a text of
// megabytes into the worker at once holds the window as long as reading it would. The last message
// of a job carries the file name and the language the messages are written in. What comes back is
// the import result or the importer's message. A new import while one is under way ends the worker
// running the old one, whose result nobody wants any more (its promise is refused), and starts
// another; a worker that fails is replaced at the next import.
import { currentLanguage, translate, type Language } from "../core/i18n";
import type { ImportResult } from "./importCollection";

// What a job's last message adds.
interface JobEnd {
  fileName: string;
  language: Language;
}

export type ImportJob =
  | { id: number; part: string }
  | ({ id: number; part: string } & JobEnd)
  | ({ id: number; file: Blob } & JobEnd);

export type ImportReply = { id: number; result: ImportResult } | { id: number; message: string };

// What the jobs need of a worker: the part of the platform's Worker they use.
export interface ImportWorker {
  postMessage(job: ImportJob): void;
  terminate(): void;
  onmessage: ((event: MessageEvent<ImportReply>) => void) | null;
  onerror: ((event: Event) => void) | null;
  onmessageerror: ((event: MessageEvent) => void) | null;
}

// The text to import, or the file that holds it (read as UTF-8, invalid sequences replaced).
export type ImportInput = string | Blob;

export type BackgroundImporter = (source: ImportInput, fileName?: string) => Promise<ImportResult>;

// UTF-16 code units per part: copied in some milliseconds.
export const importPartLength = 1 << 20;

// Shown when the worker itself fails (it could not start, or it ran out of memory).
const workerFailure = "İçe aktarma tamamlanamadı.";

// The text in parts of at most `length` units (one more where a part of one unit would end
// inside a surrogate pair), none ending between the halves of a pair.
export function textParts(text: string, length: number = importPartLength): string[] {
  const parts: string[] = [];
  let start = 0;
  do {
    let end = Math.min(start + length, text.length);
    const last = text.charCodeAt(end - 1);
    if (end < text.length && last >= 0xd800 && last <= 0xdbff) end += end - start > 1 ? -1 : 1;
    parts.push(text.slice(start, end));
    start = end;
  } while (start < text.length);
  return parts;
}

// Resolves in a later task, without the clamping that timers get in a hidden window.
function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

interface Pending {
  id: number;
  resolve(result: ImportResult): void;
  reject(error: Error): void;
}

export function createBackgroundImporter(
  startWorker: () => ImportWorker,
  yieldTask: () => Promise<void> = nextTask,
): BackgroundImporter {
  let worker: ImportWorker | null = null;
  let pending: Pending | null = null;
  let lastId = 0;

  const settle = (outcome: (job: Pending) => void) => {
    const job = pending;
    pending = null;
    if (job) outcome(job);
  };
  const fail = () => {
    worker?.terminate();
    worker = null;
    settle((job) => job.reject(new Error(translate(workerFailure))));
  };
  const started = () => {
    const fresh = startWorker();
    fresh.onmessage = ({ data }) => {
      if (data.id !== pending?.id) return;
      if ("result" in data) settle((job) => job.resolve(data.result));
      else settle((job) => job.reject(new Error(data.message || translate(workerFailure))));
    };
    fresh.onerror = (event) => {
      event.preventDefault();
      fail();
    };
    fresh.onmessageerror = fail;
    return fresh;
  };
  // Posts the source while the job is the current one; a job replaced meanwhile stops.
  const post = async (id: number, source: ImportInput, fileName: string) => {
    const end = () => ({ fileName, language: currentLanguage() });
    if (typeof source !== "string") {
      worker ??= started();
      worker.postMessage({ id, file: source, ...end() });
      return;
    }
    const parts = textParts(source);
    for (const [index, part] of parts.entries()) {
      if (index > 0) await yieldTask();
      if (pending?.id !== id) return;
      worker ??= started();
      if (index < parts.length - 1) worker.postMessage({ id, part });
      else worker.postMessage({ id, part, ...end() });
    }
  };

  return (source, fileName = "") =>
    new Promise<ImportResult>((resolve, reject) => {
      if (pending) fail();
      const id = ++lastId;
      pending = { id, resolve, reject };
      post(id, source, fileName).catch(() => {
        if (pending?.id === id) fail();
      });
    });
}
