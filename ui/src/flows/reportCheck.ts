// The interface's check of a flow report, before it is saved and after it is listed. It holds
// every field to the limits of the interface (UTF-16 code units) and of the native store (UTF-8
// bytes, required step numbers, the size of the whole report), so that a report passing here is
// never refused when it is saved.
import { translate } from "../core/i18n";
import { isRecord } from "../core/plainData";

const reportKeys = ["id", "flowId", "flow", "status", "startedAt", "durationMs", "steps"];
const stepKeys = [
  "step",
  "stepId",
  "name",
  "status",
  "httpStatus",
  "durationMs",
  "tests",
  "warningCount",
];
const testKeys = ["id", "name", "passed", "message"];
const reportStatuses = ["completed", "failed", "cancelled"];

const maxSteps = 100;
const maxTests = 50;
const maxShortText = 200;
const maxMessage = 2_000;
// Native limits in UTF-8 bytes.
const maxStartedAtBytes = 200;
const maxStepStatusBytes = 100;
const maxReportBytes = 2_000_000;

type Fields = Record<string, unknown>;

const hasOnlyKeys = (value: Fields, allowed: readonly string[]) =>
  Object.keys(value).every((key) => allowed.includes(key));

// UTF-8 bytes of a text; an unpaired surrogate counts as the three bytes of its replacement.
export function utf8Length(text: string): number {
  let bytes = 0;
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (code < 0x80) bytes += 1;
    else if (code < 0x800) bytes += 2;
    else if (code >= 0xd800 && code <= 0xdbff && isLowSurrogate(text.charCodeAt(i + 1))) {
      bytes += 4;
      i += 1;
    } else bytes += 3;
  }
  return bytes;
}

const isLowSurrogate = (code: number) => code >= 0xdc00 && code <= 0xdfff;

// Every UTF-16 unit is one to three UTF-8 bytes (a pair is four for two), so the length alone
// settles most texts and only those in between are counted.
function fitsBytes(text: string, maxBytes: number): boolean {
  if (text.length > maxBytes) return false;
  return text.length * 3 <= maxBytes || utf8Length(text) <= maxBytes;
}

const isText = (value: unknown, maxUnits: number, maxBytes = Infinity): value is string =>
  typeof value === "string" && value.length <= maxUnits && fitsBytes(value, maxBytes);

// Keys holding undefined are left out when the report is sent, so they count as absent.
const absentOr = (value: unknown, check: (present: unknown) => boolean) =>
  value === undefined || check(value);

const isCount = (value: unknown) =>
  typeof value === "number" && Number.isFinite(value) && !(value < 0);

const isDate = (value: unknown) =>
  isText(value, maxShortText, maxStartedAtBytes) && !Number.isNaN(Date.parse(value));

function check(condition: boolean, message: string): asserts condition {
  if (!condition) throw new Error(translate(message));
}

function isTestShape(test: unknown): boolean {
  return (
    isRecord(test) &&
    hasOnlyKeys(test, testKeys) &&
    isText(test.name, maxShortText) &&
    isText(test.message, maxMessage) &&
    typeof test.passed === "boolean" &&
    absentOr(test.id, (id) => isText(id, maxShortText))
  );
}

function isStepShape(step: unknown): step is Fields & { tests: unknown[] } {
  return (
    isRecord(step) &&
    hasOnlyKeys(step, stepKeys) &&
    isText(step.name, maxShortText) &&
    isText(step.status, maxShortText, maxStepStatusBytes) &&
    isCount(step.step) &&
    isCount(step.warningCount) &&
    absentOr(step.httpStatus, isCount) &&
    absentOr(step.durationMs, isCount) &&
    Array.isArray(step.tests) &&
    step.tests.length <= maxTests &&
    absentOr(step.stepId, (id) => isText(id, maxShortText))
  );
}

function isReportShape(report: unknown): report is Fields & { steps: unknown[] } {
  return (
    isRecord(report) &&
    hasOnlyKeys(report, reportKeys) &&
    isText(report.id, maxShortText) &&
    isText(report.flowId, maxShortText) &&
    isText(report.flow, maxShortText) &&
    reportStatuses.includes(report.status as string) &&
    absentOr(report.durationMs, isCount) &&
    absentOr(report.startedAt, isDate) &&
    Array.isArray(report.steps) &&
    report.steps.length <= maxSteps
  );
}

// Throws the translated message of the first failure: the report, a step entry, or a test of
// that step. The size of the whole report is judged last, once every field is known to be JSON.
export function validateFlowReport(value: unknown): void {
  check(isReportShape(value), "Akış özet raporu geçersiz.");
  for (const step of value.steps) {
    check(isStepShape(step), "Adım özeti geçersiz.");
    for (const test of step.tests) check(isTestShape(test), "Test özeti geçersiz.");
  }
  check(fitsBytes(JSON.stringify(value), maxReportBytes), "Akış özet raporu geçersiz.");
}
