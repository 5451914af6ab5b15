// Runs the native workspace check (the build's `workspace-check` program) on workspaces built in a
// test, so that what the interface produces is proven savable by the side that saves it. The
// program is taken from TOLVANE_WORKSPACE_CHECK, else from the repository's build folder; a
// missing program fails the test rather than skipping it.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const program =
  process.env.TOLVANE_WORKSPACE_CHECK ??
  resolve(__dirname, "../../../build/tests/storage/workspace-check");

// "ok" for each workspace that passes, else the check's message, in the order given.
export function nativeWorkspaceCheck(workspaces: readonly unknown[]): string[] {
  if (!existsSync(program)) throw new Error(`workspace check program not built: ${program}`);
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
