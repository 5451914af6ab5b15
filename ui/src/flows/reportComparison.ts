// How the tests of a run changed since an earlier run of the same flow. Tests are matched by
// their step and their own id, falling back to the step number and the test name.
export interface ReportComparison {
  regressions: number;
  fixed: number;
  added: number;
  removed: number;
}

interface ComparedTest {
  id?: string;
  name?: string;
  passed: boolean;
}

interface ComparedStep {
  step?: number;
  stepId?: string;
  tests: readonly ComparedTest[];
}

export interface ComparedReport {
  steps: readonly ComparedStep[];
}

// Test key to whether it passed; a later test with the same key replaces an earlier one.
function outcomes(report: ComparedReport): Map<string, boolean> {
  const map = new Map<string, boolean>();
  for (const step of report.steps) {
    const stepKey = step.stepId || String(step.step);
    for (const test of step.tests) map.set(`${stepKey}/${test.id || test.name}`, test.passed);
  }
  return map;
}

export function compareFlowReports(
  current: ComparedReport,
  previous: ComparedReport,
): ReportComparison {
  const now = outcomes(current);
  const before = outcomes(previous);
  const counts: ReportComparison = { regressions: 0, fixed: 0, added: 0, removed: 0 };
  for (const [key, passed] of now) {
    const earlier = before.get(key);
    if (earlier === undefined) counts.added += 1;
    else if (!passed && earlier) counts.regressions += 1;
    else if (passed && !earlier) counts.fixed += 1;
  }
  for (const key of before.keys()) if (!now.has(key)) counts.removed += 1;
  return counts;
}
