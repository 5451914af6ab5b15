import { defineConfig } from "vitest/config";

// Browser tests: the built interface in Debian's Chromium, served with the real content security
// policy. Kept apart from the unit tests, which `vitest run` finds under tests/.
export default defineConfig({
  test: {
    include: ["e2e/**/*.e2e.ts"],
    environment: "node",
    fileParallelism: false,
    testTimeout: 30_000,
    hookTimeout: 60_000,
    reporters: ["default", "./e2e/summaryReporter.ts"],
  },
});
