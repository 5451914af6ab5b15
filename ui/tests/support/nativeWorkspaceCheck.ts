// Runs the native workspace check (the build's `workspace-check` program) on workspaces built in a
// test, so that what the interface produces is proven savable by the side that saves it. The
// program is taken from TOLVANE_WORKSPACE_CHECK, else from the repository's build folder.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { nativeProgram } from "./nativeProgram";

// "ok" for each workspace that passes, else the check's message, in the order given.
export function nativeWorkspaceCheck(workspaces: readonly unknown[]): string[] {
  const program = nativeProgram("workspace-check", "tests/storage", "TOLVANE_WORKSPACE_CHECK");
  const folder = mkdtempSync(join(tmpdir(), "workspace-check-"));
  try {
    const files = workspaces.map((workspace, index) => {
      const file = join(folder, `${index}.json`);
      writeFileSync(file, JSON.stringify(workspace));
      return file;
    });
    let output: string;
    try {
      output = execFileSync(program, files, { encoding: "utf8", maxBuffer: 1 << 26 });
    } catch (error) {
      output = String((error as { stdout?: unknown }).stdout ?? "");
    }
    const lines = output.split("\n").filter((line) => line !== "");
    return files.map((file, index) => lines[index]?.slice(file.length + 2) ?? "no answer");
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
