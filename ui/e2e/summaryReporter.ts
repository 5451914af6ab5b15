import { writeSync } from "node:fs";
import type { Reporter, SerializedError, TestModule } from "vitest/node";

// Ends the run with one plain line, "N passed, N failed", written as the process exits so that it
// follows Vitest's own summary; an error outside any test counts as a failure too.
export default class SummaryReporter implements Reporter {
  onTestRunEnd(modules: ReadonlyArray<TestModule>, errors: ReadonlyArray<SerializedError>) {
    let passed = 0;
    let failed = errors.length;
    for (const module of modules) {
      let failedHere = 0;
      for (const test of module.children.allTests()) {
        const state = test.result().state;
        if (state === "passed") passed += 1;
        else if (state === "failed") failedHere += 1;
      }
      // A file whose set-up failed has only skipped tests; it still counts as one failure.
      failed += module.state() === "failed" ? Math.max(failedHere, 1) : failedHere;
    }
    process.once("exit", () => writeSync(1, `${passed} passed, ${failed} failed\n`));
  }
}
