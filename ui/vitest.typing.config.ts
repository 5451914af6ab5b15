import { defineConfig } from "vitest/config";

// `make bench-typing`: the cost of a key in each text field of the real window (the probe build
// under a private X server). Not a test suite: it prints a table of figures.
export default defineConfig({
  test: {
    include: ["e2e/**/*.window.ts"],
    environment: "node",
    fileParallelism: false,
    testTimeout: 1_800_000,
  },
});
