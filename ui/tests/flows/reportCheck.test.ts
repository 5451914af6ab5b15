import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { utf8Length, validateFlowReport } from "../../src/flows/reportCheck";
import { outcome } from "../outcome";

beforeEach(() => setInterfaceLanguage("tr"));

const invalidReport = "Akış özet raporu geçersiz.";
const invalidStep = "Adım özeti geçersiz.";
const invalidTest = "Test özeti geçersiz.";

const testRecord = (extra: Record<string, unknown> = {}) => ({
  id: "t1",
  name: "HTTP durumu",
  passed: true,
  message: "Beklenti sağlandı.",
  ...extra,
});

const stepEntry = (extra: Record<string, unknown> = {}) => ({
  step: 1,
  stepId: "s1",
  name: "Login",
  status: "passed",
  httpStatus: 200,
  durationMs: 12.5,
  tests: [testRecord()],
  warningCount: 0,
  ...extra,
});

const report = (extra: Record<string, unknown> = {}) => ({
  id: "run-1",
  flowId: "f1",
  flow: "Checkout",
  status: "completed",
  startedAt: "2026-03-01T10:00:00.000Z",
  durationMs: 40,
  steps: [stepEntry()],
  ...extra,
});

const withStep = (extra: Record<string, unknown>) => report({ steps: [stepEntry(extra)] });
const withTest = (extra: Record<string, unknown>) => withStep({ tests: [testRecord(extra)] });

// A name of `units` code units written with characters of `bytes` UTF-8 bytes each.
const wide = (units: number, character: string) => character.repeat(units / character.length);

describe("validateFlowReport", () => {
  it.each<[string, unknown]>([
    ["a report from a finished run", report()],
    [
      "a report without a start and duration",
      report({ startedAt: undefined, durationMs: undefined }),
    ],
    [
      "a cancelled run with pending steps",
      report({
        status: "cancelled",
        steps: [
          stepEntry({ status: "pending", httpStatus: undefined, durationMs: undefined, tests: [] }),
        ],
      }),
    ],
    ["no steps", report({ steps: [] })],
    [
      "100 steps of 50 tests",
      report({ steps: Array(100).fill(stepEntry({ tests: Array(50).fill(testRecord()) })) }),
    ],
    ["any step status text", withStep({ status: "whatever" })],
    ["a step without a step id", withStep({ stepId: undefined })],
    ["a test without an id", withTest({ id: undefined })],
    ["names of 200 units in three-byte characters", withTest({ name: wide(200, "€") })],
    ["a message of 2,000 units", withTest({ message: "m".repeat(2_000) })],
    ["a message of 2,000 units in astral characters", withTest({ message: wide(2_000, "😀") })],
    ["zero and negative zero counts", withStep({ step: 0, warningCount: -0, durationMs: 0 })],
    ["a date without time", report({ startedAt: "2026-03-01" })],
  ])("accepts %s", (_, value) => {
    expect(outcome(() => validateFlowReport(value))).toBe("ok");
  });

  it.each<[string, unknown, string]>([
    ["a list", [report()], invalidReport],
    ["null", null, invalidReport],
    ["an unknown report key", report({ extra: 1 }), invalidReport],
    ["a run still going", report({ status: "running" }), invalidReport],
    ["an id of 201 units", report({ id: "i".repeat(201) }), invalidReport],
    ["a flow name that is a number", report({ flow: 7 }), invalidReport],
    ["a negative duration", report({ durationMs: -1 }), invalidReport],
    ["an infinite duration", report({ durationMs: Infinity }), invalidReport],
    ["a duration as text", report({ durationMs: "40" }), invalidReport],
    ["a start that is not a date", report({ startedAt: "yesterday" }), invalidReport],
    [
      "a start of 201 bytes",
      report({ startedAt: `2026-03-01T10:00:00.000Z${" ".repeat(177)}` }),
      invalidReport,
    ],
    ["101 steps", report({ steps: Array(101).fill(stepEntry()) }), invalidReport],
    ["steps that are not a list", report({ steps: {} }), invalidReport],
    ["a step that is not an object", report({ steps: ["s"] }), invalidStep],
    ["an unknown step key", withStep({ body: "x" }), invalidStep],
    ["a step without its number", withStep({ step: undefined }), invalidStep],
    ["a step without its warning count", withStep({ warningCount: undefined }), invalidStep],
    ["a negative HTTP status", withStep({ httpStatus: -1 }), invalidStep],
    ["a step status of 101 bytes", withStep({ status: "s".repeat(101) }), invalidStep],
    ["a step status of 51 two-byte characters", withStep({ status: "ş".repeat(51) }), invalidStep],
    ["a step name of 201 units", withStep({ name: "n".repeat(201) }), invalidStep],
    ["51 tests", withStep({ tests: Array(51).fill(testRecord()) }), invalidStep],
    ["a test that is not an object", withStep({ tests: [1] }), invalidTest],
    ["an unknown test key", withTest({ detail: "x" }), invalidTest],
    ["a test without its outcome", withTest({ passed: undefined }), invalidTest],
    ["a test outcome as text", withTest({ passed: "true" }), invalidTest],
    ["a message of 2,001 units", withTest({ message: "m".repeat(2_001) }), invalidTest],
    ["a test name of 201 units", withTest({ name: "n".repeat(201) }), invalidTest],
    ["a test id that is a number", withTest({ id: 1 }), invalidTest],
  ])("refuses %s", (_, value, message) => {
    expect(outcome(() => validateFlowReport(value))).toBe(message);
  });

  it("checks the tests of a step before the next step", () => {
    const value = report({ steps: [stepEntry({ tests: [{}] }), "not a step"] });
    expect(outcome(() => validateFlowReport(value))).toBe(invalidTest);
  });

  it("refuses a report whose compact JSON passes the native size limit", () => {
    const longTest = testRecord({ message: "€".repeat(2_000), name: "€".repeat(200) });
    const tooLarge = report({
      steps: Array(100).fill(stepEntry({ tests: Array(50).fill(longTest) })),
    });
    expect(utf8Length(JSON.stringify(tooLarge))).toBeGreaterThan(2_000_000);
    expect(outcome(() => validateFlowReport(tooLarge))).toBe(invalidReport);
  });

  it("accepts a report of exactly the native size limit and refuses one byte more", () => {
    const steps: { tests: { message: string }[] }[] = [];
    const full = report({ steps });
    const size = () => utf8Length(JSON.stringify(full));
    const addTest = (message: string) => {
      if (steps.length === 0 || steps[steps.length - 1].tests.length === 50) {
        steps.push(stepEntry({ tests: [] }));
      }
      const test = testRecord({ message });
      steps[steps.length - 1].tests.push(test);
      return test;
    };
    // Full messages up to a few kilobytes short, then two short ones that make up the rest.
    // An estimate a little above each test's share keeps the exact measures few.
    for (let estimate = size(); 2_000_000 - estimate > 4_000; estimate += 2_100) {
      addTest("m".repeat(2_000));
    }
    while (2_000_000 - size() > 4_000) addTest("m".repeat(2_000));
    const [first, second] = [addTest(""), addTest("")];
    const rest = 2_000_000 - size();
    first.message = "m".repeat(Math.min(2_000, rest));
    second.message = "m".repeat(rest - first.message.length);
    expect(size()).toBe(2_000_000);
    expect(outcome(() => validateFlowReport(full))).toBe("ok");
    second.message = second.message.slice(1) + "ş";
    expect(outcome(() => validateFlowReport(full))).toBe(invalidReport);
  });

  it("writes its messages in the current language", () => {
    setInterfaceLanguage("en");
    expect(outcome(() => validateFlowReport(null))).toBe("Invalid flow summary report.");
    expect(outcome(() => validateFlowReport(withStep({ step: -1 })))).toBe("Invalid step summary.");
    expect(outcome(() => validateFlowReport(withTest({ passed: 1 })))).toBe(
      "Invalid test summary.",
    );
  });
});

describe("utf8Length", () => {
  it.each([
    ["", 0],
    ["abc", 3],
    ["ş", 2],
    ["€", 3],
    ["😀", 4],
    ["\ud800", 3],
    ["\udc00a", 4],
    ["a\ud83d", 4],
  ])("counts %j as %i bytes", (text, bytes) => {
    expect(utf8Length(text)).toBe(bytes);
  });
});
