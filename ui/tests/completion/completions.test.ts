import { beforeEach, describe, expect, it } from "vitest";
import { setInterfaceLanguage } from "../../src/core/i18n";
import {
  commonHeaderNames,
  completionsAt,
  headerValueSuggestions,
  type VariableSuggestion,
} from "../../src/components/completion/completions";

beforeEach(() => setInterfaceLanguage("tr"));

const variable = (key: string, extra: Partial<VariableSuggestion> = {}): VariableSuggestion => ({
  key,
  secret: false,
  ...extra,
});

const variables = [
  variable("token", { secret: true }),
  variable("total", { detail: "42" }),
  variable("userId"),
  variable("base_url"),
  variable(""),
];

// "|" marks the caret; the result lists each entry as label, start and end.
function at(text: string, list = variables, headers = false, suggestions?: string[]) {
  const caret = text.indexOf("|");
  const value = text.slice(0, caret) + text.slice(caret + 1);
  return completionsAt(value, caret, list, headers, suggestions).map((entry) => [
    entry.label,
    entry.start,
    entry.end,
  ]);
}

describe("completionsAt: variables", () => {
  it.each([
    [
      "{{to|",
      [
        ["token", 0, 4],
        ["total", 0, 4],
      ],
    ],
    [
      "{{|",
      [
        ["token", 0, 2],
        ["total", 0, 2],
        ["userId", 0, 2],
        ["base_url", 0, 2],
      ],
    ],
    ["https://{{bas|", [["base_url", 8, 13]]],
    ["{{a}} and {{us|", [["userId", 10, 14]]],
    ["{{{us|", [["userId", 1, 5]]],
    ["{{ID|", [["userId", 0, 4]]],
    ["{{İD|", [["userId", 0, 4]]],
    // The rest of a closed name and its braces are replaced.
    [
      "{{to|ken}}",
      [
        ["token", 0, 9],
        ["total", 0, 9],
      ],
    ],
    [
      "{{to|ken}",
      [
        ["token", 0, 8],
        ["total", 0, 8],
      ],
    ],
    [
      "{{to|}}/x",
      [
        ["token", 0, 6],
        ["total", 0, 6],
      ],
    ],
    [
      "{{to|k.e-n:$~/_9ş}}",
      [
        ["token", 0, 18],
        ["total", 0, 18],
      ],
    ],
    [
      "{{to|𝐀}}",
      [
        ["token", 0, 8],
        ["total", 0, 8],
      ],
    ],
    [
      "{{to|ken}}}",
      [
        ["token", 0, 9],
        ["total", 0, 9],
      ],
    ],
    // A name that is not closed stays after the insertion.
    [
      "{{to|ken",
      [
        ["token", 0, 4],
        ["total", 0, 4],
      ],
    ],
    [
      "{{to|ken rest}}",
      [
        ["token", 0, 4],
        ["total", 0, 4],
      ],
    ],
    [
      "{{to|ken?}}",
      [
        ["token", 0, 4],
        ["total", 0, 4],
      ],
    ],
  ])("%j offers %j", (text, expected) => {
    expect(at(text)).toEqual(expected);
  });

  it.each([
    ["{{ to|"],
    ["{{to}}|"],
    ["{to|"],
    ["to|"],
    ["{{a{b|"],
    ["{{x\n|"],
    ["{{zz|"],
    ["|{{to"],
  ])("%j offers nothing", (text) => {
    expect(at(text)).toEqual([]);
  });

  it("inserts the braced key and describes each variable", () => {
    const entries = completionsAt("{{", 2, variables);
    expect(entries.slice(0, 3)).toEqual([
      { label: "token", detail: "Gizli değişken", insert: "{{token}}", start: 0, end: 2 },
      { label: "total", detail: "42", insert: "{{total}}", start: 0, end: 2 },
      { label: "userId", detail: "Değişken", insert: "{{userId}}", start: 0, end: 2 },
    ]);
  });

  it("lists at most 30 variables, in list order", () => {
    const many = Array.from({ length: 50 }, (_, i) => variable(`name${i}`));
    const labels = completionsAt("{{name", 6, many).map((entry) => entry.label);
    expect(labels).toEqual(many.slice(0, 30).map((entry) => entry.key));
  });

  it("never falls back to header names after an opening reference", () => {
    expect(at("{{Acc|", variables, true)).toEqual([]);
  });

  // A scan that backtracked would take minutes on these, not milliseconds.
  it.each([
    ["blanks after the braces", "{{" + " ".repeat(100_000)],
    ["mixed white space after the braces", "{{" + "\t \n\u00a0".repeat(25_000) + "x"],
    ["opening braces", "{".repeat(100_000)],
    ["a long name", "{{" + "a".repeat(100_000) + "}"],
    ["blanks before the braces", " ".repeat(100_000) + "{{"],
  ])("handles 100,000 characters of %s quickly", (_, value) => {
    const started = performance.now();
    for (const caret of [2, value.length >> 1, value.length]) {
      completionsAt(value, caret, variables, true, ["a"]);
    }
    expect(performance.now() - started).toBeLessThan(1000);
  });
});

describe("completionsAt: header names and suggestions", () => {
  it.each([
    ["content-t", ["Content-Type"]],
    ["CONTENT-T", ["Content-Type"]],
    ["Content-Type", []],
    ["content-type", []],
    ["", []],
    ["   ", []],
    [" acc", []],
    ["if-", ["If-Match", "If-Modified-Since", "If-None-Match", "If-Range", "If-Unmodified-Since"]],
    ["x-r", ["X-Request-ID", "X-Requested-With"]],
    ["a", ["Accept", "Accept-Charset", "Accept-Encoding", "Accept-Language", "Authorization"]],
  ])("header field %j offers %j", (value, expected) => {
    const entries = completionsAt(value, value.length, [], true);
    expect(entries.map((entry) => entry.label)).toEqual(expected);
  });

  it("replaces the whole value whatever the caret, and calls the entries HTTP header", () => {
    expect(completionsAt("cook", 1, [], true)).toEqual([
      { label: "Cookie", detail: "HTTP header", insert: "Cookie", start: 0, end: 4 },
    ]);
  });

  it("completes the given suggestions, at most 12", () => {
    const suggestions = Array.from({ length: 20 }, (_, i) => `value-${i}`);
    const entries = completionsAt("VAL", 3, [], false, suggestions);
    expect(entries.map((entry) => entry.label)).toEqual(suggestions.slice(0, 12));
    expect(entries[0]).toEqual({
      label: "value-0",
      detail: "Öneri",
      insert: "value-0",
      start: 0,
      end: 3,
    });
  });

  it("prefers header names when both the flag and suggestions are given", () => {
    expect(at("ho|", [], true, ["host-name"])).toEqual([["Host", 0, 2]]);
  });

  it("offers nothing without the flag or suggestions", () => {
    expect(at("Acc|", [], false)).toEqual([]);
  });

  it("has the 33 common header names", () => {
    expect(commonHeaderNames).toHaveLength(33);
    expect(new Set(commonHeaderNames).size).toBe(33);
  });
});

describe("headerValueSuggestions", () => {
  const media = [
    "application/json",
    "application/xml",
    "text/plain",
    "text/html",
    "application/x-www-form-urlencoded",
    "multipart/form-data",
    "application/octet-stream",
  ];
  it.each([
    ["Content-Type", media],
    ["ACCEPT", media],
    ["cache-control", ["no-cache", "no-store", "max-age=0", "private", "public"]],
    ["Accept-Encoding", ["gzip", "br", "deflate", "gzip, deflate, br", "identity"]],
    ["Accept-Language", []],
    ["", []],
    ["content-type ", []],
  ])("%j suggests %j", (name, expected) => {
    expect(headerValueSuggestions(name)).toEqual(expected);
  });
});
