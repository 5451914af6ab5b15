// A timed wait that cancellation ends at once, with its timer stopped.
import { translate } from "../../core/i18n";

export type Wait = (milliseconds: number, signal: AbortSignal) => Promise<void>;

const cancelled = () => new Error(translate("İptal edildi."));

export const abortableWait: Wait = (milliseconds, signal) =>
  new Promise<void>((resolve, reject) => {
    if (signal.aborted) {
      reject(cancelled());
      return;
    }
    const stop = () => {
      clearTimeout(timer);
      reject(cancelled());
    };
    const timer = setTimeout(() => {
      signal.removeEventListener("abort", stop);
      resolve();
    }, milliseconds);
    signal.addEventListener("abort", stop, { once: true });
  });
