import { beforeEach, describe, expect, it, vi } from "vitest";
import type { ResponseOutput } from "../../src/core/commands";
import type { Assertion } from "../../src/core/flowRecords";
import { setInterfaceLanguage } from "../../src/core/i18n";
import { evaluateAssertions, type TestResult } from "../../src/flows/assertions";
import type { ExpectationVariable } from "../../src/flows/expectation";
import { parseJsonTree } from "../../src/request/jsonTree";

// The parser under a spy, so that tests can count how often a body is read.
vi.mock("../../src/request/jsonTree", async (importOriginal) => {
  const actual = await importOriginal<typeof import("../../src/request/jsonTree")>();
  return { ...actual, parseJsonTree: vi.fn(actual.parseJsonTree) };
});

beforeEach(() => {
  setInterfaceLanguage("tr");
  vi.mocked(parseJsonTree).mockClear();
});

const met = "Beklenti sağlandı.";
const notMet = "Beklenti sağlanmadı.";
const messages = {
  binary: "Binary yanıt üzerinde metin/JSON testi uygulanamaz.",
  truncated: "Yanıt kesildi; bu test tam doğrulanamaz.",
  notNumbers: "Karşılaştırılan JSON değerleri sayı olmalı.",
  ambiguous: "JSON alanı yineleniyor; sonuç belirsiz.",
  repeated: "Yinelenen JSON alanları karşılaştırılamaz.",
  numberLimit: "JSON sayısı karşılaştırma sınırını aşıyor.",
  circular: "Beklenti değişkeninde döngü var.",
  invalid: "Test kuralı geçersiz.",
  status: "HTTP beklentisi 200 veya 2xx biçiminde olmalı.",
  duration: "Süre beklentisi sıfır veya pozitif bir sayı olmalı.",
  jsonPath: "JSON yolu /data/id biçiminde olmalı.",
  header: "Header adı gerekli.",
  jsonType: "Geçerli JSON türü seçin.",
};
const syntaxAt = (position: number) =>
  `Geçerli JSON gerekli · ${position}. karakter. Metniniz korunuyor.`;

const response = (extra: Partial<Record<string, unknown>> = {}): ResponseOutput => ({
  status: 200,
  statusText: "OK",
  elapsedMs: 120,
  headers: [
    ["Content-Type", "application/json"],
    ["Set-Cookie", "a=1"],
    ["set-cookie", "b=2"],
  ],
  body: JSON.stringify({ a: 1.0, name: "Ada Lovelace", tags: ["x", { k: 1 }], n: null }),
  binary: false,
  truncated: false,
  ...extra,
});

const test = (extra: Partial<Assertion>): Assertion => ({
  id: "t1",
  name: "",
  enabled: true,
  target: "status",
  operator: "equals",
  path: "",
  expected: "200",
  ...extra,
});

const one = (
  assertion: Partial<Assertion>,
  output: ResponseOutput = response(),
  variables: ExpectationVariable[] = [],
): TestResult => evaluateAssertions(output, [test(assertion)], variables)[0];

// The message of one test: met, not met, or why it could not be evaluated.
const verdict = (
  assertion: Partial<Assertion>,
  output?: ResponseOutput,
  variables?: ExpectationVariable[],
) => one(assertion, output, variables).message;

describe("status tests", () => {
  it.each<[string, number, string, string]>([
    ["equals", 200, "2xx", met],
    ["equals", 204, "2xx", met],
    ["equals", 299, "2xx", met],
    ["equals", 300, "2xx", notMet],
    ["equals", 199, "2xx", notMet],
    ["equals", 404, "404", met],
    ["equals", 404, "400", notMet],
    ["notEquals", 200, "404", met],
    ["notEquals", 404, "404", notMet],
    ["notEquals", 503, "5xx", notMet],
    ["notEquals", 404, "5xx", met],
  ])("%s on status %i against %s", (operator, status, expected, message) => {
    expect(
      verdict({ operator: operator as Assertion["operator"], expected }, response({ status })),
    ).toBe(message);
  });
});

describe("duration tests", () => {
  it.each<[string, number, string, string]>([
    ["lessThan", 999, "1000", met],
    ["lessThan", 1000, "1000", notMet],
    ["greaterThan", 1001, "1000", met],
    ["greaterThan", 1000, "1000", notMet],
    ["equals", 1000, "1000", met],
    ["equals", 1000, " 1e3 ", met],
    ["equals", 16, "0x10", met],
    ["equals", 999.5, "999.5", met],
    ["equals", 1001, "1000", notMet],
  ])("%s with %f ms against %s", (operator, elapsedMs, expected, message) => {
    const assertion = { target: "duration", operator, expected } as Partial<Assertion>;
    expect(verdict(assertion, response({ elapsedMs }))).toBe(message);
  });
});

describe("header tests", () => {
  const header = (operator: string, path: string, expected = "") =>
    verdict({ target: "header", operator, path, expected } as Partial<Assertion>);

  it.each([
    ["exists", "content-type", "", met],
    ["exists", "X-Missing", "", notMet],
    ["notExists", "X-Missing", "", met],
    ["notExists", "Content-Type", "", notMet],
    ["equals", "  CONTENT-TYPE ", "application/json", met],
    ["equals", "Set-Cookie", "a=1, b=2", met],
    ["equals", "Set-Cookie", "a=1", notMet],
    ["equals", "X-Missing", "", met],
    ["notEquals", "X-Missing", "", notMet],
    ["notEquals", "Content-Type", "text/plain", met],
    ["contains", "Content-Type", "json", met],
    ["contains", "Content-Type", "JSON", notMet],
    ["contains", "set-cookie", "1, b", met],
  ])("%s on %s against %s", (operator, path, expected, message) => {
    expect(header(operator, path, expected)).toBe(message);
  });

  it("needs a header name", () => {
    expect(header("exists", "  ")).toBe(messages.header);
  });
});

describe("body tests", () => {
  const body = (operator: string, expected: string, text = "Hello, world") =>
    verdict({ target: "body", operator, expected } as Partial<Assertion>, response({ body: text }));

  it.each([
    ["contains", "world", met],
    ["contains", "World", notMet],
    ["contains", "", met],
    ["equals", "Hello, world", met],
    ["equals", "Hello, world ", notMet],
    ["notEquals", "Hello", met],
    ["notEquals", "Hello, world", notMet],
  ])("%s against %s", (operator, expected, message) => {
    expect(body(operator, expected)).toBe(message);
  });

  it("reads the path of no header", () => {
    expect(
      verdict({ target: "body", operator: "contains", path: "Content-Type", expected: "a" }),
    ).toBe(met);
  });
});

describe("json tests", () => {
  const json = (operator: string, path: string, expected = "", body?: string) =>
    verdict(
      { target: "json", operator, path, expected } as Partial<Assertion>,
      body === undefined ? response() : response({ body }),
    );

  it.each([
    ["exists", "/a", "", met],
    ["exists", "/n", "", met],
    ["exists", "/missing", "", notMet],
    ["exists", "", "", met],
    ["notExists", "/missing", "", met],
    ["notExists", "/a", "", notMet],
    ["equals", "/a", "1", met],
    ["equals", "/a", "1.000", met],
    ["equals", "/a", '"1"', notMet],
    ["equals", "/name", '"Ada Lovelace"', met],
    ["equals", "/tags", '["x", {"k": 1.0}]', met],
    ["equals", "/missing", "null", notMet],
    ["notEquals", "/a", "2", met],
    ["notEquals", "/a", "1e0", notMet],
    ["notEquals", "/missing", "1", notMet],
    ["contains", "/name", '"Love"', met],
    ["contains", "/name", '"love"', notMet],
    ["contains", "/tags", '"x"', met],
    ["contains", "/tags", '{"k": 1}', met],
    ["contains", "/tags", '"y"', notMet],
    ["contains", "", "1", notMet],
    ["contains", "/a", "1", notMet],
    ["contains", "/missing", '"x"', notMet],
    ["type", "/a", "number", met],
    ["type", "/name", "string", met],
    ["type", "/tags", "array", met],
    ["type", "", "object", met],
    ["type", "/n", "null", met],
    ["type", "/a", "string", notMet],
    ["type", "/missing", "null", notMet],
    ["lessThan", "/a", "1.5", met],
    ["lessThan", "/a", "1", notMet],
    ["greaterThan", "/a", "0.99", met],
    ["greaterThan", "/a", "1.0", notMet],
    ["greaterThan", "/missing", "1", notMet],
  ])("%s at %s against %s", (operator, path, expected, message) => {
    expect(json(operator, path, expected)).toBe(message);
  });

  it.each([
    ["an element with more members", '{"items":[{"id":1,"x":2}]}', "/items", '{"id":1}', notMet],
    ["a deeply equal element", '{"items":[{"x":2,"id":1}]}', "/items", '{"id":1,"x":2.0}', met],
    ["a number on an object", '{"o":{"k":1}}', "/o", "1", notMet],
  ])("contains on %s", (_, body, path, expected, message) => {
    expect(json("contains", path, expected, body)).toBe(message);
  });

  it.each([
    ["lessThan on a string member", "lessThan", '{"a":"9"}', "/a", "10", messages.notNumbers],
    ["greaterThan against a string", "greaterThan", '{"a":9}', "/a", '"8"', messages.notNumbers],
    ["a pointer through a repeated key", "exists", '{"a":1,"a":2}', "/a", "", messages.ambiguous],
    [
      "equals on objects with a repeated key",
      "equals",
      '{"o":{"k":1,"k":2}}',
      "/o",
      '{"k":1,"j":2}',
      messages.repeated,
    ],
    [
      "contains on an array of such objects",
      "contains",
      '[{"k":1,"k":2}]',
      "",
      '{"k":1,"j":2}',
      messages.repeated,
    ],
    [
      "a number with a 13-character exponent",
      "lessThan",
      '{"a":1e+123456789012}',
      "/a",
      "1",
      messages.numberLimit,
    ],
    ["equals on such a number", "equals", '{"a":1}', "/a", "1e+123456789012", messages.numberLimit],
    ["notExists on a body that is not JSON", "notExists", "<html>", "/a", "", syntaxAt(1)],
    ["an expected text that is not JSON", "equals", '{"a":1}', "/a", "abc{", syntaxAt(1)],
  ])("fails on %s", (_, operator, body, path, expected, message) => {
    expect(json(operator, path, expected, body)).toBe(message);
  });

  it("finds nothing at an index with a leading zero", () => {
    expect(json("exists", "/items/01", "", '{"items":[1,2]}')).toBe(notMet);
    expect(json("exists", "/items/1", "", '{"items":[1,2]}')).toBe(met);
  });

  it("compares a twenty-digit integer exactly", () => {
    const body = '{"big":12345678901234567890}';
    expect(json("greaterThan", "/big", "12345678901234567889", body)).toBe(met);
    expect(json("greaterThan", "/big", "12345678901234567890", body)).toBe(notMet);
    expect(json("equals", "/big", "12345678901234567891", body)).toBe(notMet);
  });
});

describe("checks before evaluation", () => {
  it.each<[string, Partial<Assertion>, string]>([
    ["a status of letters", { expected: "abc" }, messages.status],
    ["a status with a capital X", { expected: "2XX" }, messages.status],
    [
      "a negative duration",
      { target: "duration", operator: "lessThan", expected: "-1" },
      messages.duration,
    ],
    [
      "a path without a leading slash",
      { target: "json", operator: "exists", path: "a" },
      messages.jsonPath,
    ],
    [
      "an unknown JSON type",
      { target: "json", operator: "type", path: "/a", expected: "int" },
      messages.jsonType,
    ],
    ["an operator of another target", { target: "status", operator: "contains" }, messages.invalid],
  ])("refuses %s", (_, assertion, message) => {
    expect(verdict(assertion)).toBe(message);
  });

  it("checks a status that only a variable made known", () => {
    expect(
      verdict({ expected: "{{code}}" }, response(), [{ key: "code", value: "abc", enabled: true }]),
    ).toBe(messages.status);
    expect(
      verdict({ expected: "{{code}}" }, response(), [{ key: "code", value: "2xx", enabled: true }]),
    ).toBe(met);
  });
});

describe("responses that cannot be read as text", () => {
  const tests: [string, Partial<Assertion>][] = [
    ["body", { target: "body", operator: "contains", expected: "Ada" }],
    ["json", { target: "json", operator: "exists", path: "/a" }],
  ];

  it.each(tests)("refuses a %s test on a binary response", (_, assertion) => {
    expect(verdict(assertion, response({ binary: true, truncated: true }))).toBe(messages.binary);
  });

  it.each(tests)("refuses a %s test on a truncated response that would match", (_, assertion) => {
    expect(verdict(assertion, response({ truncated: true }))).toBe(messages.truncated);
  });

  it.each<[string, Partial<Assertion>]>([
    ["status", { expected: "2xx" }],
    ["duration", { target: "duration", operator: "lessThan", expected: "1000" }],
    ["header", { target: "header", operator: "exists", path: "Content-Type" }],
  ])("evaluates a %s test on a binary, truncated response", (_, assertion) => {
    expect(verdict(assertion, response({ binary: true, truncated: true }))).toBe(met);
  });
});

describe("expected texts with variables", () => {
  const variables: ExpectationVariable[] = [
    { key: "id", value: "42", enabled: true },
    { key: "word", value: "abc", enabled: true },
    { key: "quote", value: 'a"b', enabled: true },
    { key: "loop", value: "{{loop}}", enabled: true },
  ];
  const body = JSON.stringify({ id: 42, word: "abc", quote: 'a"b', type: "number" });
  const json = (operator: string, path: string, expected: string) =>
    verdict(
      { target: "json", operator, path, expected } as Partial<Assertion>,
      response({ body }),
      variables,
    );

  it.each([
    ["a number outside quotes", "equals", "/id", "{{id}}", met],
    ["a word outside quotes, as a string", "equals", "/word", "{{word}}", met],
    ["a quote inside quotes, escaped", "equals", "/quote", '"{{quote}}"', met],
    [
      "a type name, filled as plain text",
      "type",
      "/id",
      "{{type}}",
      "Beklenti değişkeni bulunamadı: type",
    ],
  ])("fills %s", (_, operator, path, expected, message) => {
    expect(json(operator, path, expected)).toBe(message);
  });

  it("fills a type test without JSON quoting", () => {
    const typed = [...variables, { key: "kind", value: "number", enabled: true }];
    expect(
      verdict(
        { target: "json", operator: "type", path: "/id", expected: "{{kind}}" },
        response({ body }),
        typed,
      ),
    ).toBe(met);
  });

  it.each([
    ["a missing variable", "{{ghost}}", "Beklenti değişkeni bulunamadı: ghost"],
    ["a variable naming itself", "{{loop}}", messages.circular],
  ])("fails a test on %s", (_, expected, message) => {
    const result = one({ target: "body", operator: "equals", expected }, response(), variables);
    expect(result).toEqual({ id: "t1", name: "Test", passed: false, message });
  });

  it.each<[string, Partial<Assertion>]>([
    ["header exists", { target: "header", operator: "exists", path: "Content-Type" }],
    ["header notExists", { target: "header", operator: "notExists", path: "X-None" }],
    ["json exists", { target: "json", operator: "exists", path: "/a" }],
    ["json notExists", { target: "json", operator: "notExists", path: "/none" }],
  ])("leaves the hidden expected text of %s unfilled", (_, assertion) => {
    expect(verdict({ ...assertion, expected: "{{ghost}} {{loop}}" }, response(), variables)).toBe(
      met,
    );
  });
});

describe("results", () => {
  it("reports enabled tests only, in their order", () => {
    const results = evaluateAssertions(response(), [
      test({ id: "a", expected: "2xx" }),
      test({ id: "b", enabled: false }),
      test({ id: "c", expected: "404" }),
    ]);
    expect(results.map(({ id, passed }) => [id, passed])).toEqual([
      ["a", true],
      ["c", false],
    ]);
    expect(evaluateAssertions(response(), [test({ enabled: false })])).toEqual([]);
  });

  it.each<[string, Partial<Assertion>, string, string]>([
    ["a named test", { name: "Works" }, "tr", "Works"],
    ["a status test", {}, "tr", "HTTP durumu"],
    ["a status test in English", {}, "en", "HTTP status"],
    [
      "a duration test",
      { target: "duration", operator: "lessThan", expected: "1000" },
      "tr",
      "Süre (ms)",
    ],
    [
      "a duration test in English",
      { target: "duration", operator: "lessThan", expected: "1000" },
      "en",
      "Duration (ms)",
    ],
    [
      "a header test",
      { target: "header", operator: "exists", path: "Content-Type" },
      "tr",
      "Yanıt header",
    ],
    ["a json test", { target: "json", operator: "exists", path: "/a" }, "tr", "JSON alanı"],
    ["a body test", { target: "body", operator: "contains", expected: "" }, "tr", "Yanıt metni"],
  ])("names %s", (_, assertion, language, name) => {
    setInterfaceLanguage(language as "tr" | "en");
    expect(one(assertion).name).toBe(name);
  });

  it("names a failed test without a name Test and keeps a given name", () => {
    expect(one({ expected: "abc" }).name).toBe("Test");
    expect(one({ name: "Mine", expected: "abc" }).name).toBe("Mine");
  });

  it("writes its messages in the current language", () => {
    setInterfaceLanguage("en");
    expect(verdict({ expected: "2xx" })).toBe("Expectation met.");
    expect(verdict({ expected: "404" })).toBe("Expectation not met.");
    expect(
      verdict({ target: "body", operator: "contains", expected: "" }, response({ binary: true })),
    ).toBe("Text/JSON tests cannot be applied to a binary response.");
  });

  it("keeps evaluating the tests after one that fails", () => {
    const results = evaluateAssertions(response({ body: "<html>" }), [
      test({ id: "a", target: "json", operator: "exists", path: "/a" }),
      test({ id: "b", target: "body", operator: "contains", expected: "html" }),
    ]);
    expect(results.map(({ passed, message }) => [passed, message])).toEqual([
      [false, syntaxAt(1)],
      [true, met],
    ]);
  });

  it("reports a failure without a message as a test that could not be evaluated", () => {
    const throwing = { ...response() } as ResponseOutput;
    Object.defineProperty(throwing, "binary", {
      get() {
        throw "not an error";
      },
    });
    expect(verdict({ target: "body", operator: "contains", expected: "" }, throwing)).toBe(
      "Test değerlendirilemedi.",
    );
  });
});

describe("reading the body", () => {
  const jsonTests = (count: number): Assertion[] =>
    Array.from({ length: count }, (_, i) =>
      test({ id: `t${i}`, target: "json", operator: "exists", path: `/k${i % 3}` }),
    );
  const bodyParses = (body: string) =>
    vi.mocked(parseJsonTree).mock.calls.filter(([text]) => text === body).length;

  it.each([
    ["a JSON body", JSON.stringify({ k0: 1, k1: 2 }), [true, true, false]],
    ["a body that is not JSON", '{"k0": 1,', [false, false, false]],
  ])("parses %s once for all json tests", (_, body, passed) => {
    const results = evaluateAssertions(response({ body }), jsonTests(50));
    expect(results.slice(0, 3).map((result) => result.passed)).toEqual(passed);
    expect(bodyParses(body)).toBe(1);
  });

  it("gives every json test on a broken body the parser's message", () => {
    const body = '{"k0": 1,';
    const results = evaluateAssertions(response({ body }), jsonTests(4));
    expect(new Set(results.map((result) => result.message))).toEqual(new Set([syntaxAt(10)]));
  });

  it("parses no body for tests that need none and again for each evaluation", () => {
    const body = JSON.stringify({ k0: 1 });
    evaluateAssertions(response({ body }), [
      test({ target: "body", operator: "contains", expected: "k" }),
    ]);
    expect(bodyParses(body)).toBe(0);
    evaluateAssertions(response({ body }), jsonTests(2));
    evaluateAssertions(response({ body }), jsonTests(2));
    expect(bodyParses(body)).toBe(2);
  });
});
