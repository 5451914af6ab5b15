import { defineConfig } from "vitest/config";

// `make screens`: the screens of the layout sweep photographed in the real window (the probe
// build under a private X server). Not a test suite: it writes PNGs to look at.
export default defineConfig({
  test: {
    include: ["e2e/**/*.screens.ts"],
    environment: "node",
    fileParallelism: false,
    testTimeout: 1_800_000,
  },
});
