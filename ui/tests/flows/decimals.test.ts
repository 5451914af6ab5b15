import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { canonicalDecimal, compareDecimals } from "../../src/flows/decimals";
import { outcome } from "../outcome";

beforeEach(() => setInterfaceLanguage("tr"));

const limit = "JSON sayısı karşılaştırma sınırını aşıyor.";

describe("canonicalDecimal", () => {
  it.each([
    ["1.50", "15e-1"],
    ["100", "1e2"],
    ["2.5E+3", "25e2"],
    ["-0.0", "0"],
    ["0", "0"],
    ["000", "0"],
    ["0.05", "5e-2"],
    ["-12", "-12e0"],
    ["007.100e-2", "71e-3"],
    ["1e-0", "1e0"],
    ["10.0e10", "1e11"],
    // The exponent is exact however far the fraction reaches.
    [`0.${"0".repeat(40)}1`, "1e-41"],
    ["1e99999999999", "1e99999999999"],
    ["5.5e-99999999999", "55e-100000000000"],
  ])("writes %s as %s", (text, form) => {
    expect(canonicalDecimal(text)).toBe(form);
  });

  it.each([
    ["an exponent of twelve characters, sign included", "1e+12345678901", "1e12345678901"],
    ["an exponent of twelve digits", "1.5e123456789012", "15e123456789011"],
  ])("accepts %s", (_, text, form) => {
    expect(canonicalDecimal(text)).toBe(form);
  });

  it.each([
    ["an exponent of thirteen characters", "1e+123456789012"],
    ["an exponent of thirteen digits", "1e1234567890123"],
    ["a leading plus", "+1"],
    ["a bare fraction", ".5"],
    ["a trailing point", "1."],
    ["an empty exponent", "1e"],
    ["a word", "NaN"],
    ["the empty text", ""],
  ])("refuses %s", (_, text) => {
    expect(outcome(() => canonicalDecimal(text))).toBe(limit);
  });

  it("reads a long run of zeros in one pass", () => {
    const text = `1${"0".repeat(2_000_000)}1`;
    expect(canonicalDecimal(`${text}.000`)).toBe(`${text}e0`);
  });
});

describe("compareDecimals", () => {
  const twenty = "12345678901234567890";
  it.each<[string, string, number]>([
    ["1", "1.0", 0],
    ["1e2", "100", 0],
    ["-0", "0.0", 0],
    ["0", "1", -1],
    ["0", "-1", 1],
    ["1", "0", 1],
    ["-1", "0", -1],
    ["-1", "1", -1],
    ["1", "-1", 1],
    ["9", "10", -1],
    ["10", "9", 1],
    ["0.5", "0.45", 1],
    ["0.45", "0.5", -1],
    ["1.5", "1.50001", -1],
    ["-1.5", "-1.50001", 1],
    ["-10", "-9", -1],
    ["123", "1.23e2", 0],
    [twenty, "12345678901234567889", 1],
    ["12345678901234567889", twenty, -1],
    // Neighbours that floating point would round to the same value.
    ["9007199254740993", "9007199254740992", 1],
    ["1e-99999999999", "0", 1],
    ["1e99999999999", "9e99999999998", 1],
  ])("compares %s with %s as %i", (a, b, result) => {
    expect(compareDecimals(a, b)).toBe(result);
  });

  it("refuses a number with a too long exponent on either side", () => {
    expect(outcome(() => compareDecimals("1", "1e+123456789012"))).toBe(limit);
    expect(outcome(() => compareDecimals("1e+123456789012", "1"))).toBe(limit);
  });
});
