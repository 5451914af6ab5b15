import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { type ExpectationVariable, interpolateExpectation } from "../../src/flows/expectation";
import { outcome } from "../outcome";

beforeEach(() => setInterfaceLanguage("tr"));

const circular = "Beklenti değişkeninde döngü var.";
const tooLong = "Test kuralı geçersiz.";

const rows = (values: Record<string, string>): ExpectationVariable[] =>
  Object.entries(values).map(([key, value]) => ({ key, value, enabled: true }));

// n1 → n2 → … → n{count}, the last one plain text.
function chain(count: number): ExpectationVariable[] {
  return Array.from({ length: count }, (_, i) => ({
    key: `n${i + 1}`,
    value: i + 1 < count ? `{{n${i + 2}}}` : "end",
    enabled: true,
  }));
}

// Each of `levels` variables names the next one twice; the last holds `leaf`.
function doubling(levels: number, leaf: string): ExpectationVariable[] {
  return Array.from({ length: levels }, (_, i) => ({
    key: `d${i}`,
    value: i + 1 < levels ? `{{d${i + 1}}}{{d${i + 1}}}` : leaf,
    enabled: true,
  }));
}

describe("interpolateExpectation as plain text", () => {
  const variables = rows({ id: "42", name: "Ada", greeting: "Hi {{ name }}", quote: 'a"b' });

  it.each([
    ["a text without placeholders", "200", "200"],
    ["one placeholder", "{{id}}", "42"],
    ["blanks around the name", "{{ id\t}}", "42"],
    ["placeholders among text", "x{{id}}-{{name}}y", "x42-Aday"],
    ["a value with its own placeholder", "{{greeting}}!", "Hi Ada!"],
    ["a value holding a quote, unchanged", "{{quote}}", 'a"b'],
    ["braces that form no placeholder", "{{}} {a} {{a{b}}", "{{}} {a} {{a{b}}"],
    ["an unclosed placeholder", "{{id", "{{id"],
  ])("fills %s", (_, text, expected) => {
    expect(interpolateExpectation(text, variables)).toBe(expected);
  });

  it("reads only enabled rows, the last enabled row of a key winning", () => {
    const variables: ExpectationVariable[] = [
      { key: "v", value: "first", enabled: true },
      { key: "v", value: "second", enabled: true },
      { key: "v", value: "off", enabled: false },
      { key: "w", value: "off", enabled: false },
    ];
    expect(interpolateExpectation("{{v}}", variables)).toBe("second");
    expect(outcome(() => interpolateExpectation("{{w}}", variables))).toBe(
      "Beklenti değişkeni bulunamadı: w",
    );
  });

  it("names the missing variable, also when a value refers to it", () => {
    expect(outcome(() => interpolateExpectation("{{ ghost }}", []))).toBe(
      "Beklenti değişkeni bulunamadı: ghost",
    );
    expect(outcome(() => interpolateExpectation("{{a}}", rows({ a: "{{b}}" })))).toBe(
      "Beklenti değişkeni bulunamadı: b",
    );
    setInterfaceLanguage("en");
    expect(outcome(() => interpolateExpectation("{{ghost}}", []))).toBe(
      "Expectation variable not found: ghost",
    );
  });
});

describe("interpolateExpectation with the JSON flag", () => {
  const variables = rows({
    number: "42",
    word: "abc",
    object: '{"a": 1}',
    quoted: 'say "hi"\\',
    spaced: " 7 ",
    tricky: '"',
  });
  const json = (text: string) => interpolateExpectation(text, variables, true);

  it.each([
    ["a JSON value outside quotes, as it is", "{{number}}", "42"],
    ["a JSON object outside quotes, as it is", "[{{object}}]", '[{"a": 1}]'],
    ["JSON with blanks around it, as it is", "{{spaced}}", " 7 "],
    ["a non-JSON value outside quotes, quoted", "{{word}}", '"abc"'],
    ["a lone quote outside quotes, quoted", "{{tricky}}", '"\\""'],
    ["a value inside quotes, escaped", '"{{quoted}}"', '"say \\"hi\\"\\\\"'],
    ["a number inside quotes, as text", '"id-{{number}}"', '"id-42"'],
    ["a value after a closed string", '{"a": "x", "b": {{word}}}', '{"a": "x", "b": "abc"}'],
    ["a value after an escaped quote, still inside", '"x\\"{{word}}"', '"x\\"abc"'],
    ["a value after an escaped backslash, outside", '["x\\\\", {{word}}]', '["x\\\\", "abc"]'],
    ["two values in one string", '"{{word}}{{word}}"', '"abcabc"'],
    [
      "values on both sides of a string",
      '[{{word}}, "{{word}}", {{number}}]',
      '["abc", "abc", 42]',
    ],
  ])("inserts %s", (_, text, expected) => {
    expect(json(text)).toBe(expected);
  });

  it("never counts the quotes of inserted values towards the string state", () => {
    // The first value ends with a quote of its own; the second is still outside any string.
    expect(json("{{tricky}}, {{word}}")).toBe('"\\"", "abc"');
  });

  it("leaves the value of a variable to the plain rule when that value nests others", () => {
    const nested = rows({ outer: '{{inner}}"', inner: "abc" });
    expect(interpolateExpectation("{{outer}}", nested, true)).toBe('"abc\\""');
  });
});

describe("interpolateExpectation cycles and chain length", () => {
  it.each([
    ["a variable naming itself", rows({ a: "x{{a}}" })],
    ["a variable naming itself with blanks", rows({ a: "{{ a }}" })],
    ["two variables naming each other", rows({ a: "{{b}}", b: "{{a}}" })],
    ["a longer loop", rows({ a: "{{b}}", b: "{{c}}", c: "ok {{a}}" })],
    ["a loop reached after a finished sibling", rows({ a: "{{c}}{{b}}", b: "{{c}}{{a}}", c: "1" })],
  ])("refuses %s", (_, variables) => {
    expect(outcome(() => interpolateExpectation("{{a}}", variables))).toBe(circular);
  });

  it("resolves a chain of 31 names and refuses one of 32", () => {
    expect(interpolateExpectation("{{n1}}", chain(31))).toBe("end");
    expect(outcome(() => interpolateExpectation("{{n1}}", chain(32)))).toBe(circular);
  });

  it("counts the chain below a name already expanded where it is used again", () => {
    // n2 is expanded first within a chain of one name, then used again where the chain below
    // it would pass the limit.
    const variables = [...chain(31), ...rows({ top: "{{n2}}{{deep}}", deep: "{{n1}}" })];
    expect(interpolateExpectation("{{n2}}", variables)).toBe("end");
    expect(outcome(() => interpolateExpectation("{{top}}", variables))).toBe(circular);
  });

  it("expands a name used many times once, so doubling values stay quick", () => {
    // Expanded each time it is used, the last variable would be read 2^30 times.
    expect(interpolateExpectation("{{d0}}", doubling(31, ""))).toBe("");
  });
});

describe("interpolateExpectation length", () => {
  it("stops doubling values once the text passes the limit", () => {
    expect(outcome(() => interpolateExpectation("{{d0}}", doubling(31, "x")))).toBe(tooLong);
  });

  it.each<[string, string, ExpectationVariable[], string]>([
    ["a result of exactly the limit", "{{v}}", rows({ v: "1".repeat(65_536) }), "ok"],
    ["one unit more", " {{v}}", rows({ v: "1".repeat(65_536) }), tooLong],
    [
      "a nested value past the limit",
      "{{v}}",
      rows({ v: "{{w}}{{w}}", w: "x".repeat(40_000) }),
      tooLong,
    ],
    [
      "text after the last placeholder past the limit",
      `{{v}}${"y".repeat(65_536)}`,
      rows({ v: "x" }),
      tooLong,
    ],
    ["escapes that make the text too long", `"{{v}}"`, rows({ v: '"'.repeat(40_000) }), tooLong],
  ])("judges %s", (_, text, variables, expected) => {
    expect(outcome(() => interpolateExpectation(text, variables, true))).toBe(expected);
  });
});
