// The stored reports of one flow as the run history shows them: listed and checked, the heading
// with its comparison to the previous run, and one line per report.
import type { FlowReport } from "../../core/commands";
import { formatNumber, translate, translateCount, uiLocale } from "../../core/i18n";
import { validateFlowReport } from "../reportCheck";
import {
  compareFlowReports,
  type ComparedReport,
  type ReportComparison,
} from "../reportComparison";
import { runPhaseLabel } from "./runLabels";

export type ListReports = (flowId: string) => Promise<FlowReport[]>;

// The listing, newest first as stored; one report failing the check fails the whole listing.
export async function listStoredReports(flowId: string, list: ListReports): Promise<FlowReport[]> {
  const reports = await list(flowId);
  for (const report of reports) validateFlowReport(report);
  return reports;
}

// The newest report against the one before it; nothing with fewer than two.
export function compareWithPrevious(reports: readonly FlowReport[]): ReportComparison | undefined {
  if (reports.length < 2) return undefined;
  const [current, previous] = reports as unknown as ComparedReport[];
  return compareFlowReports(current, previous);
}

export function historyHeading(reports: readonly FlowReport[]): string {
  const heading = translate("Çalıştırma geçmişi · {0} kayıt", [formatNumber(reports.length)]);
  const comparison = compareWithPrevious(reports);
  if (comparison === undefined) return heading;
  return (
    heading +
    translate(" · Öncekine göre {0} yeni başarısız test", [formatNumber(comparison.regressions)])
  );
}

function passedTests(report: FlowReport): number {
  const steps = Array.isArray(report.steps) ? (report.steps as ComparedReport["steps"]) : [];
  return steps.reduce((sum, step) => sum + step.tests.filter((test) => test.passed).length, 0);
}

// "<start> · <phase> · <n> passed tests"; a report without a start reads "Çalıştırma".
export function historyEntryLabel(report: FlowReport, locale: string = uiLocale()): string {
  const started =
    typeof report.startedAt === "string"
      ? new Date(report.startedAt).toLocaleString(locale)
      : translate("Çalıştırma");
  const phase = runPhaseLabel(String(report.status));
  const passed = passedTests(report);
  return `${started} · ${phase} · ${formatNumber(passed)} ${translateCount("başarılı test", passed)}`;
}
