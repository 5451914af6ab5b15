import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { substitute, substitutedTextLimit } from "../../src/request/substitution";
import { outcome } from "../outcome";

beforeEach(() => setInterfaceLanguage("tr"));

const values = (entries: Record<string, string>) => new Map(Object.entries(entries));

describe("substitute", () => {
  it.each([
    ["plain text", "no references", {}, "no references"],
    ["blanks around the name", "{{ host }}/{{host}}", { host: "h" }, "h/h"],
    ["empty braces stay", "a{{}}b", {}, "a{{}}b"],
    ["a third brace stays", "{{{a}}}", { a: "1" }, "{1}"],
    ["a value that holds a reference", "{{a}}", { a: "x{{b}}y", b: "B" }, "xBy"],
    ["a value with braces that are no reference", "{{a}}", { a: "{{}}{" }, "{{}}{"],
    ["a value looking like a placeholder", "{{a}}", { a: "{0}" }, "{0}"],
  ])("%s", (_, text, given, expected) => {
    expect(substitute(text, values(given))).toBe(expected);
  });

  it.each([
    ["a name without a value", "{{missing}}", {}, "“missing” değişkeni için bir değer girin."],
    ["blanks only name one blank", "{{ }}", {}, "“ ” değişkeni için bir değer girin."],
    [
      "a generated value naming a missing name",
      "{{a}}",
      { a: "{{b}}" },
      "“b” değişkeni için bir değer girin.",
    ],
    [
      "a value that leads back to itself",
      "{{a}}",
      { a: "{{b}}", b: "{{a}}" },
      "“a” değişkeninde döngüsel referans var.",
    ],
    ["a value naming itself", "{{a}}", { a: "-{{a}}" }, "“a” değişkeninde döngüsel referans var."],
  ])("refuses %s", (_, text, given, message) => {
    expect(outcome(() => substitute(text, values(given)))).toBe(message);
  });

  // v1 holds {{v2}}, …, the last holds "end".
  const nested = (count: number) =>
    new Map(
      Array.from({ length: count }, (_, i) => [
        `v${i + 1}`,
        i + 1 === count ? "end" : `{{v${i + 2}}}`,
      ]),
    );

  it("expands a chain of 30 nested names and refuses the 31st", () => {
    expect(substitute("{{v1}}", nested(30))).toBe("end");
    expect(outcome(() => substitute("{{v1}}", nested(31)))).toBe(
      "“v31” değişkeninde döngüsel referans var.",
    );
  });

  it("repeats the same name side by side without calling it circular", () => {
    expect(substitute("{{a}}", values({ a: "{{b}}{{b}}", b: "x" }))).toBe("xx");
  });

  it.each([
    ["exactly at the limit", substitutedTextLimit, "ok"],
    ["one over the limit", substitutedTextLimit + 1, "Çözümlenen değer boyut sınırını aşıyor."],
  ])("measures the substituted text: %s", (_, length, expected) => {
    const half = Math.floor(length / 2);
    const given = values({ a: "a".repeat(half), b: "b".repeat(length - half - 1) });
    expect(outcome(() => substitute("{{a}}-{{b}}", given))).toBe(expected);
  });

  it("stops at the limit while a nested value grows, before building the rest", () => {
    const given = values({ big: "x".repeat(15_000_000), two: "{{big}}{{big}}{{never}}" });
    expect(outcome(() => substitute("{{two}}", given))).toBe(
      "Çözümlenen değer boyut sınırını aşıyor.",
    );
  });
});
