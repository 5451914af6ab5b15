// The shell's update service as the update controller uses it: a check with a time-out, and for a
// found update its download with progress, its install and its release. A rejection is handed on
// as the service's text.
import { invokeUpdateService, listenUpdateDownload } from "../core/shell";
import type { DownloadEvent, FoundUpdate } from "./updateController";
import { isRecord } from "../core/plainData";

export const checkTimeoutMs = 20_000;

// One event of the download of update `rid`, or null for another update's or a malformed one.
export function downloadEventOf(rid: number, payload: unknown): DownloadEvent | null {
  if (!isRecord(payload) || payload.rid !== rid) return null;
  if (payload.event === "Started") {
    const length = payload.contentLength;
    return { event: "Started", contentLength: typeof length === "number" ? length : undefined };
  }
  if (payload.event === "Progress" && typeof payload.chunkLength === "number") {
    return { event: "Progress", chunkLength: payload.chunkLength };
  }
  if (payload.event === "Finished") return { event: "Finished" };
  return null;
}

async function download(rid: number, onEvent: (event: DownloadEvent) => void): Promise<void> {
  const stop = listenUpdateDownload((payload) => {
    const event = downloadEventOf(rid, payload);
    if (event) onEvent(event);
  });
  try {
    await invokeUpdateService("plugin:updater|download", { rid });
  } finally {
    stop();
  }
}

function foundUpdate(rid: number, version: string): FoundUpdate {
  return {
    version,
    download: (onEvent) => download(rid, onEvent),
    install: async () => {
      await invokeUpdateService("plugin:updater|install", { rid });
    },
    release: async () => {
      await invokeUpdateService("plugin:resources|close", { rid });
    },
  };
}

// The newer version the release endpoint offers, or null when there is none.
export async function checkForUpdate(): Promise<FoundUpdate | null> {
  const offered = await invokeUpdateService("plugin:updater|check", { timeout: checkTimeoutMs });
  if (offered === null) return null;
  if (!isRecord(offered) || typeof offered.rid !== "number" || typeof offered.version !== "string")
    throw new Error("Invalid reply from the update service");
  return foundUpdate(offered.rid, offered.version);
}
