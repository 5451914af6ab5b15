import { beforeEach, describe, expect, it } from "vitest";
import { type Assertion, type Flow, type FlowStep, validateFlows } from "../src/core/flowRecords";
import { setInterfaceLanguage } from "../src/core/i18n";
import { type Collection, newRequest, type Workspace } from "../src/core/workspace";
import { checkFlowRunnable, hasPlaceholder, validateAssertion } from "../src/flows/flowValidation";
import { outcome } from "./outcome";

beforeEach(() => setInterfaceLanguage("tr"));

const messages = {
  flowCount: "En fazla 100 akış desteklenir.",
  flow: "Akış verisi geçersiz.",
  scope: "Akış değişken kapsamı geçersiz.",
  environments: "Akış ortamları geçersiz.",
  step: "Akış adımı geçersiz.",
  assertion: "Test kuralı geçersiz.",
  assertionId: "Test kimliği yinelenemez.",
  jsonPath: "JSON yolu /data/id biçiminde olmalı.",
  header: "Header adı gerekli.",
  status: "HTTP beklentisi 200 veya 2xx biçiminde olmalı.",
  duration: "Süre beklentisi sıfır veya pozitif bir sayı olmalı.",
  jsonType: "Geçerli JSON türü seçin.",
  noStep: "Çalıştırmak için etkin bir adım ekleyin.",
  environmentGone: "Akış ortamı kaldırılmış; yeniden seçin.",
  requestGone: "Akıştaki bir istek kaldırılmış; adımı yeniden bağlayın.",
};
const syntaxAt = (position: number) =>
  `Geçerli JSON gerekli · ${position}. karakter. Metniniz korunuyor.`;
const tooLarge = "Bu JSON tablo görünümü için çok büyük veya derin. Metin görünümünü kullanın.";

const assertion = (extra: Record<string, unknown> = {}): Assertion =>
  ({
    id: "a1",
    name: "",
    enabled: true,
    target: "status",
    operator: "equals",
    path: "",
    expected: "200",
    ...extra,
  }) as Assertion;

const step = (extra: Record<string, unknown> = {}): FlowStep =>
  ({
    id: "s1",
    collectionId: "c1",
    requestId: "r1",
    name: "",
    enabled: true,
    breakpoint: false,
    delayMs: 0,
    assertions: [assertion()],
    ...extra,
  }) as FlowStep;

const flow = (extra: Record<string, unknown> = {}): Flow =>
  ({
    id: "f1",
    name: "F",
    description: "",
    failurePolicy: "stop",
    steps: [step()],
    ...extra,
  }) as Flow;

const units = (count: number) => "x".repeat(count);
// A character of two UTF-16 code units.
const wide = (count: number) => "😀".repeat(count);
const flows = (count: number) => Array.from({ length: count }, (_, i) => flow({ id: `f${i}` }));

describe("validateAssertion, loose part", () => {
  it.each([
    ["a valid assertion", assertion(), "ok"],
    ["null", null, messages.assertion],
    ["an array", [], messages.assertion],
    ["a text", "status", messages.assertion],
    ["an empty object", {}, messages.assertion],
    ["an id of 200 units", assertion({ id: units(200) }), "ok"],
    ["an id of 201 units", assertion({ id: units(201) }), messages.assertion],
    ["an id that is a number", assertion({ id: 1 }), messages.assertion],
    ["a name of 200 units", assertion({ name: units(200) }), "ok"],
    ["a name of 201 units", assertion({ name: units(201) }), messages.assertion],
    ["a name of 100 two-unit characters", assertion({ name: wide(100) }), "ok"],
    ["a name of 101 two-unit characters", assertion({ name: wide(101) }), messages.assertion],
    ["enabled as text", assertion({ enabled: "true" }), messages.assertion],
    ["an unknown target", assertion({ target: "Status" }), messages.assertion],
    ["the target __proto__", assertion({ target: "__proto__" }), messages.assertion],
    ["the target constructor", assertion({ target: "constructor" }), messages.assertion],
    ["the target toString", assertion({ target: "toString" }), messages.assertion],
    ["an operator of another target", assertion({ operator: "contains" }), messages.assertion],
    ["no operator", assertion({ operator: undefined }), messages.assertion],
    ["a path of 1,024 units", assertion({ path: units(1_024) }), "ok"],
    ["a path of 1,025 units", assertion({ path: units(1_025) }), messages.assertion],
    ["an expected text of 65,536 units", assertion({ expected: units(65_536) }), "ok"],
    [
      "an expected text of 65,537 units",
      assertion({ expected: units(65_537) }),
      messages.assertion,
    ],
    ["an expected number", assertion({ expected: 200 }), messages.assertion],
  ])("%s", (_, value, expected) => {
    expect(outcome(() => validateAssertion(value, false))).toBe(expected);
    if (expected !== "ok") expect(outcome(() => validateAssertion(value))).toBe(expected);
  });

  it("leaves the path and expected value unchecked", () => {
    for (const value of [
      assertion({ expected: "abc" }),
      assertion({ target: "json", operator: "equals", path: "data/id", expected: "{" }),
      assertion({ target: "header", operator: "exists", path: " " }),
    ]) {
      expect(outcome(() => validateAssertion(value, false))).toBe("ok");
      expect(outcome(() => validateAssertion(value))).not.toBe("ok");
    }
  });
});

describe("validateAssertion, strict part", () => {
  const json = (path: string, operator = "exists", expected = "") =>
    assertion({ target: "json", operator, path, expected });
  const status = (expected: string) => assertion({ expected });
  const duration = (expected: string) =>
    assertion({ target: "duration", operator: "lessThan", expected });

  it.each([
    ["the empty JSON path", json(""), "ok"],
    ["a JSON path with a leading slash", json("/data/id"), "ok"],
    ["the JSON path /", json("/"), "ok"],
    ["a JSON path without a leading slash", json("data/id"), messages.jsonPath],
    ["a JSON path with a tilde before 2", json("/a~2b"), messages.jsonPath],
    ["a JSON path ending in a tilde", json("/a~"), messages.jsonPath],
    ["a JSON path with a tilde before 1", json("/a~1b"), "ok"],
    ["a JSON path with a tilde before 0", json("/a~0~1"), "ok"],
    ["a bad JSON path beside a placeholder", json("data", "equals", "{{v}}"), messages.jsonPath],
    ["a header name", assertion({ target: "header", operator: "exists", path: "X-Id" }), "ok"],
    ["an empty header name", assertion({ target: "header", operator: "exists" }), messages.header],
    [
      "a blank header name",
      assertion({ target: "header", operator: "equals", path: " \t\n" }),
      messages.header,
    ],
    [
      "a body test with an empty expected text",
      assertion({ target: "body", operator: "contains", expected: "" }),
      "ok",
    ],
  ])("%s", (_, value, expected) => {
    expect(outcome(() => validateAssertion(value))).toBe(expected);
  });

  it.each([
    ["200", "ok"],
    ["2xx", "ok"],
    ["199", "ok"],
    ["100", "ok"],
    ["599", "ok"],
    ["1xx", "ok"],
    ["5xx", "ok"],
    ["2XX", messages.status],
    ["2Xx", messages.status],
    ["600", messages.status],
    ["6xx", messages.status],
    ["099", messages.status],
    ["20", messages.status],
    ["2000", messages.status],
    ["2x", messages.status],
    [" 200", messages.status],
    ["200\n", messages.status],
    ["abc", messages.status],
    ["", messages.status],
    ["٢٠٠", messages.status],
    ["{{code}}", "ok"],
    ["x{{code}}y", "ok"],
    ["{{ }}", "ok"],
    ["{{}}", messages.status],
    ["{{a{b}}", messages.status],
    ["{code}", messages.status],
  ])("status expectation %j: %s", (expected, result) => {
    expect(outcome(() => validateAssertion(status(expected)))).toBe(result);
  });

  it.each([
    [" 12 ", "ok"],
    ["\n12\t", "ok"],
    ["0", "ok"],
    ["-0", "ok"],
    ["1.5", "ok"],
    ["1e3", "ok"],
    ["0x10", "ok"],
    ["0o7", "ok"],
    ["0b11", "ok"],
    ["{{limit}}", "ok"],
    ["", messages.duration],
    ["   ", messages.duration],
    ["-1", messages.duration],
    ["-0.5", messages.duration],
    ["Infinity", messages.duration],
    ["-Infinity", messages.duration],
    ["NaN", messages.duration],
    ["12ms", messages.duration],
    ["1_000", messages.duration],
    ["1e999", messages.duration],
  ])("duration expectation %j: %s", (expected, result) => {
    expect(outcome(() => validateAssertion(duration(expected)))).toBe(result);
  });

  it.each([
    ["equals", '{"a":[1,2]}', "ok"],
    ["notEquals", "null", "ok"],
    ["contains", '"x"', "ok"],
    ["lessThan", "5", "ok"],
    ["greaterThan", "1.5e3", "ok"],
    ["equals", "{{value}}", "ok"],
    ["equals", "", syntaxAt(1)],
    ["equals", "abc", syntaxAt(1)],
    ["contains", "[1,]", syntaxAt(4)],
    ["lessThan", "5 6", syntaxAt(3)],
    ["equals", "[".repeat(61) + "1" + "]".repeat(61), tooLarge],
    ["exists", "not json", "ok"],
    ["notExists", "", "ok"],
    ["type", "string", "ok"],
    ["type", "number", "ok"],
    ["type", "boolean", "ok"],
    ["type", "object", "ok"],
    ["type", "array", "ok"],
    ["type", "null", "ok"],
    ["type", "String", messages.jsonType],
    ["type", "integer", messages.jsonType],
    ["type", "", messages.jsonType],
    ["type", '"string"', messages.jsonType],
    ["type", "{{kind}}", "ok"],
  ])("json %s with expected %j: %s", (operator, expected, result) => {
    expect(outcome(() => validateAssertion(json("/a", operator, expected)))).toBe(result);
  });
});

describe("hasPlaceholder", () => {
  it.each([
    ["{{" + " ".repeat(100_000), false],
    ["{{" + " ".repeat(100_000) + "}", false],
    ["{{a".repeat(100_000), false],
    ["{".repeat(100_000), false],
    ["{{ }".repeat(100_000), false],
    [("{{" + " ".repeat(1_000) + "}").repeat(1_000), false],
    ["{{a".repeat(100_000) + "}}", true],
  ])("scans long text in linear time (case %#)", (text, expected) => {
    const started = performance.now();
    expect(hasPlaceholder(text)).toBe(expected);
    expect(performance.now() - started).toBeLessThan(1_000);
  });
});

describe("validateFlows", () => {
  it.each([
    ["no flows", [], "ok"],
    ["100 flows", flows(100), "ok"],
    ["101 valid flows", flows(101), messages.flowCount],
    ["null", null, messages.flowCount],
    ["an object", { 0: flow() }, messages.flowCount],
    ["a text", "[]", messages.flowCount],
  ])("%s", (_, value, expected) => {
    expect(outcome(() => validateFlows(value))).toBe(expected);
  });

  it.each([
    ["a flow that is null", [null], messages.flow],
    ["a flow that is an array", [[]], messages.flow],
    ["two flows with the same id", [flow(), flow({ name: "G" })], messages.flow],
    ["two flows whose steps share an id", [flow(), flow({ id: "f2" })], "ok"],
    ["an id of 201 units", [flow({ id: units(201) })], messages.flow],
    ["an id that is a number", [flow({ id: 1 })], messages.flow],
    ["a name of 200 one-unit characters", [flow({ name: units(200) })], "ok"],
    ["a name of 200 two-unit characters", [flow({ name: wide(200) })], messages.flow],
    ["a name of 100 two-unit characters", [flow({ name: wide(100) })], "ok"],
    ["no name", [flow({ name: undefined })], messages.flow],
    ["a description of 10,000 units", [flow({ description: units(10_000) })], "ok"],
    ["a description of 10,001 units", [flow({ description: units(10_001) })], messages.flow],
    ["the policy continue", [flow({ failurePolicy: "continue" })], "ok"],
    ["the policy Stop", [flow({ failurePolicy: "Stop" })], messages.flow],
    ["no steps", [flow({ steps: undefined })], messages.flow],
    ["steps that are no list", [flow({ steps: {} })], messages.flow],
    [
      "100 steps",
      [flow({ steps: Array.from({ length: 100 }, (_, i) => step({ id: `s${i}` })) })],
      "ok",
    ],
    [
      "101 steps",
      [flow({ steps: Array.from({ length: 101 }, (_, i) => step({ id: `s${i}` })) })],
      messages.flow,
    ],
    ["no variable scope", [flow()], "ok"],
    ["the variable scope run", [flow({ variableScope: "run" })], "ok"],
    ["the variable scope persist", [flow({ variableScope: "persist" })], "ok"],
    ["the variable scope Run", [flow({ variableScope: "Run" })], messages.scope],
    ["a null variable scope", [flow({ variableScope: null })], messages.scope],
    ["no environments", [flow()], "ok"],
    ["empty environments", [flow({ environments: {} })], "ok"],
    ["an environment entry of the empty string", [flow({ environments: { c1: "" } })], "ok"],
    ["environments as an array", [flow({ environments: [] })], messages.environments],
    ["environments as null", [flow({ environments: null })], messages.environments],
    ["environments as a text", [flow({ environments: "c1" })], messages.environments],
    ["an environment key of 200 units", [flow({ environments: { [units(200)]: "e" } })], "ok"],
    [
      "an environment key of 201 units",
      [flow({ environments: { [units(201)]: "e" } })],
      messages.environments,
    ],
    ["an environment id of 200 units", [flow({ environments: { c1: units(200) } })], "ok"],
    [
      "an environment id of 201 units",
      [flow({ environments: { c1: units(201) } })],
      messages.environments,
    ],
    [
      "an environment id that is null",
      [flow({ environments: { c1: null } })],
      messages.environments,
    ],
    [
      "a bad scope and bad environments: the scope is named first",
      [flow({ variableScope: "x", environments: null })],
      messages.scope,
    ],
    [
      "a bad flow after a flow with a bad step: the earlier flow is named",
      [flow({ steps: [step({ delayMs: -1 })] }), flow({ id: "f2", name: 1 })],
      messages.step,
    ],
  ])("%s", (_, value, expected) => {
    expect(outcome(() => validateFlows(value))).toBe(expected);
  });

  it.each([
    ["delayMs 300000", { delayMs: 300_000 }, "ok"],
    ["delayMs 300001", { delayMs: 300_001 }, messages.step],
    ["delayMs -1", { delayMs: -1 }, messages.step],
    ["delayMs 1.5", { delayMs: 1.5 }, messages.step],
    ["delayMs as text", { delayMs: "5" }, messages.step],
    ["delayMs NaN", { delayMs: Number.NaN }, messages.step],
    ["enabled as text", { enabled: "yes" }, messages.step],
    ["no breakpoint", { breakpoint: undefined }, messages.step],
    ["an id of 201 units", { id: units(201) }, messages.step],
    ["a collection id of 200 units", { collectionId: units(200) }, "ok"],
    ["a collection id of 201 units", { collectionId: units(201) }, messages.step],
    ["a request id of 201 units", { requestId: units(201) }, messages.step],
    ["a request id that is a number", { requestId: 1 }, messages.step],
    ["a name of 201 units", { name: units(201) }, messages.step],
    ["no assertions", { assertions: undefined }, messages.step],
    [
      "50 assertions",
      { assertions: Array.from({ length: 50 }, (_, i) => assertion({ id: `a${i}` })) },
      "ok",
    ],
    [
      "51 assertions",
      { assertions: Array.from({ length: 51 }, (_, i) => assertion({ id: `a${i}` })) },
      messages.step,
    ],
    ["a malformed assertion", { assertions: [assertion({ target: "x" })] }, messages.assertion],
    [
      "a stored assertion that fails only strictly",
      { assertions: [assertion({ expected: "abc" })] },
      "ok",
    ],
    [
      "two assertions with the same id",
      { assertions: [assertion(), assertion()] },
      messages.assertionId,
    ],
    [
      "a duplicate assertion id after a malformed assertion",
      { assertions: [assertion(), assertion({ enabled: 1 }), assertion()] },
      messages.assertion,
    ],
  ])("a step with %s", (_, extra, expected) => {
    expect(outcome(() => validateFlows([flow({ steps: [step(extra)] })]))).toBe(expected);
  });

  it.each([
    ["two steps with the same id", [step(), step()], messages.step],
    ["steps whose assertions share an id", [step(), step({ id: "s2" })], "ok"],
    ["a step that is null", [null], messages.step],
  ])("a flow with %s", (_, steps, expected) => {
    expect(outcome(() => validateFlows([flow({ steps })]))).toBe(expected);
  });
});

describe("checkFlowRunnable", () => {
  const collection = (extra: Partial<Collection> = {}): Collection => ({
    id: "c1",
    name: "C",
    requests: [{ ...newRequest("R"), id: "r1" }],
    variables: [],
    environments: [{ id: "e1", name: "E", variables: [] }],
    ...extra,
  });
  const workspace = (...collections: Collection[]): Workspace => ({
    version: 1,
    activeId: "r1",
    collections,
  });
  const deleted = step({ id: "s0", requestId: "gone" });

  it.each([
    ["a valid flow", flow(), "ok"],
    ["a flow that fails the stored checks", flow({ failurePolicy: "never" }), messages.flow],
    ["a flow without steps", flow({ steps: [] }), messages.noStep],
    ["a flow of disabled steps only", flow({ steps: [step({ enabled: false })] }), messages.noStep],
    [
      "a flow whose only enabled step names a deleted request",
      flow({ steps: [deleted] }),
      messages.requestGone,
    ],
    [
      "the same flow with that step disabled and another valid enabled step",
      flow({ steps: [{ ...deleted, enabled: false }, step()] }),
      "ok",
    ],
    [
      "a step of a deleted collection",
      flow({ steps: [step({ collectionId: "c9" })] }),
      messages.requestGone,
    ],
    [
      "an environment entry naming a removed environment",
      flow({ environments: { c1: "e9" } }),
      messages.environmentGone,
    ],
    [
      "a removed environment on a step whose request is gone too",
      flow({ environments: { c1: "e9" }, steps: [deleted] }),
      messages.environmentGone,
    ],
    [
      "an environment entry for a deleted collection",
      flow({ environments: { c9: "e1" }, steps: [step({ collectionId: "c9" })] }),
      messages.environmentGone,
    ],
    ["an environment entry that exists", flow({ environments: { c1: "e1" } }), "ok"],
    ["an empty environment entry", flow({ environments: { c1: "" } }), "ok"],
    ["an entry for another collection", flow({ environments: { c2: "e9" } }), "ok"],
    [
      "an enabled assertion failing strictly",
      flow({ steps: [step({ assertions: [assertion({ expected: "abc" })] })] }),
      messages.status,
    ],
    [
      "an expected text that is only a placeholder",
      flow({ steps: [step({ assertions: [assertion({ expected: "{{code}}" })] })] }),
      "ok",
    ],
    [
      "a disabled assertion failing strictly",
      flow({ steps: [step({ assertions: [assertion({ expected: "abc", enabled: false })] })] }),
      "ok",
    ],
    [
      "a disabled step with broken assertions and a deleted request",
      flow({
        steps: [
          step(),
          step({
            id: "s2",
            enabled: false,
            requestId: "gone",
            assertions: [assertion({ expected: "abc" })],
          }),
        ],
      }),
      "ok",
    ],
    [
      "a failing assertion and a removed environment on one step: the assertion is named",
      flow({
        environments: { c1: "e9" },
        steps: [step({ assertions: [assertion({ expected: "abc" })] })],
      }),
      messages.status,
    ],
    [
      "a deleted request before a failing assertion of a later step: the request is named",
      flow({ steps: [deleted, step({ assertions: [assertion({ expected: "abc" })] })] }),
      messages.requestGone,
    ],
  ])("%s", (_, value, expected) => {
    expect(outcome(() => checkFlowRunnable(value, workspace(collection())))).toBe(expected);
  });

  it("does not take inherited members for environment entries", () => {
    const other = collection({ id: "constructor", requests: [{ ...newRequest("R"), id: "r2" }] });
    const value = flow({
      environments: {},
      steps: [step({ collectionId: "constructor", requestId: "r2" })],
    });
    expect(outcome(() => checkFlowRunnable(value, workspace(collection(), other)))).toBe("ok");
  });
});
