// Figures of the workspace backup in node, each held to 1 s. The large workspace (about 20 MB of
// compact JSON) takes about 28 MB once written with the backup's two-space indentation, so its
// backup runs all the way to the 25 MB refusal; the same document with fewer requests gives a
// backup just under the limit, which is written and read back.
import { describe, expect, it } from "vitest";
import {
  maxBackupBytes,
  readWorkspaceBackup,
  writeWorkspaceBackup,
} from "../src/transfer/backup/workspaceBackup";
import { largeWorkspace } from "./largeWorkspace";
import { report } from "./report";

const bar = 1_000;
const runs = 7;

function timed(run: () => void): number[] {
  return Array.from({ length: runs }, () => {
    const start = performance.now();
    run();
    return performance.now() - start;
  });
}

describe("workspace backup of large workspaces", () => {
  it("refuses the 20 MB workspace's backup within the bar", () => {
    const workspace = largeWorkspace();
    console.log(`workspace: ${(JSON.stringify(workspace).length / 1e6).toFixed(1)} MB compact`);
    const refusal = () => expect(() => writeWorkspaceBackup(workspace)).toThrow();
    report("backup write, 20 MB workspace (refused above 25 MB)", timed(refusal), bar);
  });

  it("writes and reads a backup just under the limit within the bar", () => {
    const workspace = largeWorkspace({ collections: 20, folders: 500, requests: 8_400 });
    const { text } = writeWorkspaceBackup(workspace);
    const bytes = Buffer.byteLength(text);
    console.log(`backup: ${(bytes / 1e6).toFixed(1)} MB of ${maxBackupBytes / 1e6} MB`);
    report(
      "backup write, largest backup",
      timed(() => writeWorkspaceBackup(workspace)),
      bar,
    );
    report(
      "backup read, largest backup",
      timed(() => readWorkspaceBackup(text)),
      bar,
    );
    expect(readWorkspaceBackup(text)).toEqual(workspace);
  });
});
