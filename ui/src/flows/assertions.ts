// Evaluating a step's tests against its response. Each enabled test yields one result; a test that
// cannot be evaluated yields a failed result with the reason, and the others still run.
import type { ResponseOutput } from "../core/commands";
import type { Assertion } from "../core/flowRecords";
import { translate } from "../core/i18n";
import { type JsonNode, parseJsonTree } from "../request/jsonTree";
import { responseJsonTree } from "../request/responseTree";
import { compareDecimals } from "./decimals";
import { type ExpectationVariable, interpolateExpectation } from "./expectation";
import { assertionTargetLabels } from "./flowModel";
import { validateAssertion } from "./flowValidation";
import { jsonNodesEqual, resolveJsonPointer } from "./jsonMatching";

export interface TestResult {
  id: string;
  name: string;
  passed: boolean;
  message: string;
}

interface Subject {
  response: ResponseOutput;
  body: string;
}

function fail(message: string): never {
  throw new Error(translate(message));
}

// Exists and notExists never read the expected text, so a placeholder left in it is not filled.
const readsExpected = ({ operator }: Assertion) =>
  operator !== "exists" && operator !== "notExists";

function expectedFilled(
  assertion: Assertion,
  variables: readonly ExpectationVariable[],
): Assertion {
  if (!readsExpected(assertion)) return assertion;
  const json = assertion.target === "json" && assertion.operator !== "type";
  return { ...assertion, expected: interpolateExpectation(assertion.expected, variables, json) };
}

function statusHolds({ operator, expected }: Assertion, status: number): boolean {
  const matches = expected.endsWith("xx")
    ? Math.floor(status / 100) === Number(expected[0])
    : status === Number(expected);
  return operator === "notEquals" ? !matches : matches;
}

function durationHolds({ operator, expected }: Assertion, elapsedMs: number): boolean {
  const limit = Number(expected);
  if (operator === "lessThan") return elapsedMs < limit;
  if (operator === "greaterThan") return elapsedMs > limit;
  return elapsedMs === limit;
}

function numbersCompared(node: JsonNode, expectedText: string): number {
  const expected = parseJsonTree(expectedText);
  if (node.kind !== "number" || expected.kind !== "number") {
    fail("Karşılaştırılan JSON değerleri sayı olmalı.");
  }
  return compareDecimals(node.text, expected.text);
}

function containsValue(node: JsonNode, expected: JsonNode): boolean {
  if (node.kind === "string" && expected.kind === "string")
    return node.text.includes(expected.text);
  if (node.kind === "array")
    return node.entries.some((entry) => jsonNodesEqual(entry.node, expected));
  return false;
}

function jsonHolds({ operator, path, expected }: Assertion, tree: JsonNode): boolean {
  const node = resolveJsonPointer(tree, path);
  if (operator === "exists") return node !== undefined;
  if (operator === "notExists") return node === undefined;
  if (node === undefined) return false;
  switch (operator) {
    case "type":
      return node.kind === expected;
    case "lessThan":
      return numbersCompared(node, expected) < 0;
    case "greaterThan":
      return numbersCompared(node, expected) > 0;
    case "contains":
      return containsValue(node, parseJsonTree(expected));
    case "notEquals":
      return !jsonNodesEqual(node, parseJsonTree(expected));
    default:
      return jsonNodesEqual(node, parseJsonTree(expected));
  }
}

type HeaderPair = readonly [string, string];

// Header names match without regard to case or to blanks around the name in the test.
function headerValues(response: ResponseOutput, name: string): string[] {
  const wanted = name.trim().toLowerCase();
  const headers = (response.headers ?? []) as readonly HeaderPair[];
  return headers.filter(([key]) => key.toLowerCase() === wanted).map(([, value]) => value);
}

function textHolds({ target, operator, path, expected }: Assertion, subject: Subject): boolean {
  const values = target === "header" ? headerValues(subject.response, path) : [];
  if (operator === "exists") return values.length > 0;
  if (operator === "notExists") return values.length === 0;
  const text = target === "header" ? values.join(", ") : subject.body;
  if (operator === "contains") return text.includes(expected);
  if (operator === "notEquals") return text !== expected;
  return text === expected;
}

function holds(assertion: Assertion, subject: Subject): boolean {
  const { response } = subject;
  if (assertion.target === "body" || assertion.target === "json") {
    if (response.binary === true) fail("Binary yanıt üzerinde metin/JSON testi uygulanamaz.");
    if (response.truncated === true) fail("Yanıt kesildi; bu test tam doğrulanamaz.");
  }
  switch (assertion.target) {
    case "status":
      return statusHolds(assertion, response.status as number);
    case "duration":
      return durationHolds(assertion, response.elapsedMs as number);
    case "json":
      return jsonHolds(assertion, responseJsonTree(response));
    default:
      return textHolds(assertion, subject);
  }
}

const targetLabel = ({ target }: Assertion): string => translate(assertionTargetLabels[target]);

function evaluate(
  assertion: Assertion,
  subject: Subject,
  variables: readonly ExpectationVariable[],
): TestResult {
  const { id, name } = assertion;
  try {
    const filled = expectedFilled(assertion, variables);
    validateAssertion(filled, true);
    const passed = holds(filled, subject);
    const message = passed ? "Beklenti sağlandı." : "Beklenti sağlanmadı.";
    return { id, name: name || targetLabel(assertion), passed, message: translate(message) };
  } catch (error) {
    const message = error instanceof Error ? error.message : "";
    return {
      id,
      name: name || "Test",
      passed: false,
      message: message || translate("Test değerlendirilemedi."),
    };
  }
}

// The results of the enabled tests, in their order. Never throws.
export function evaluateAssertions(
  response: ResponseOutput,
  assertions: readonly Assertion[],
  variables: readonly ExpectationVariable[] = [],
): TestResult[] {
  const body = typeof response.body === "string" ? response.body : "";
  const subject: Subject = { response, body };
  return assertions
    .filter((assertion) => assertion.enabled)
    .map((assertion) => evaluate(assertion, subject, variables));
}
