// Finds a helper program of the native build that a test runs, so the interface is held to the
// native side. A missing program fails the test, naming the command that builds it, rather than
// skipping it.
import { existsSync } from "node:fs";
import { resolve } from "node:path";

const repository = resolve(__dirname, "../../..");

// The program of CMake target `target`, built into `folder` of the build folder, unless the
// environment variable `variable` names another.
export function nativeProgram(target: string, folder: string, variable: string): string {
  const program = process.env[variable] ?? resolve(repository, "build", folder, target);
  if (existsSync(program)) return program;
  throw new Error(
    `The native program ${target} is missing (${program}). Build it from the repository root ` +
      `with: (cd ui && npm run build) && cmake -S . -B build -G Ninja && ` +
      `cmake --build build --target ${target} (or name a built one in ${variable}).`,
  );
}
