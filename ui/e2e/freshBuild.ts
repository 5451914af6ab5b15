// The browser tests run against the build; a build older than its sources would test the wrong
// thing.
import { readdirSync, statSync } from "node:fs";
import { join, resolve } from "node:path";

const ui = resolve(__dirname, "..");
export const dist = join(ui, "dist");

function newestChange(path: string): number {
  const info = statSync(path);
  if (!info.isDirectory()) return info.mtimeMs;
  return Math.max(0, ...readdirSync(path).map((name) => newestChange(join(path, name))));
}

export function requireFreshBuild(): void {
  const built = (() => {
    try {
      return statSync(join(dist, "index.html")).mtimeMs;
    } catch {
      return -1;
    }
  })();
  const sources = Math.max(
    ...["src", "public", "index.html"].map((p) => newestChange(join(ui, p))),
  );
  if (built < sources)
    throw new Error("ui/dist is missing or older than its sources: run npm run build");
}
