import { defineConfig } from "vitest/config";

// Interface benchmarks: the built interface in Debian's Chromium on a large generated workspace.
// They print their figures; `make bench-ui` runs them.
export default defineConfig({
  test: {
    include: ["bench/**/*.bench.ts"],
    environment: "node",
    fileParallelism: false,
    testTimeout: 180_000,
    hookTimeout: 120_000,
  },
});
