// Checks of flows as stored data and before a run. Each throws an Error carrying the translated
// message of the first failure and repairs nothing. Lengths count UTF-16 code units.
import { translate } from "../core/i18n";
import type { Workspace } from "../core/workspace";
import { parseJsonTree } from "../request/jsonTree";
import {
  type Assertion,
  type AssertionTarget,
  type Flow,
  type FlowStep,
  assertionOperators,
} from "./flowModel";
import { isRecord } from "../core/plainData";

const maxFlows = 100;
const maxSteps = 100;
const maxAssertions = 50;
// Ids, names and environment entries.
const maxShortTextLength = 200;
const maxDescriptionLength = 10_000;
const maxPathLength = 1_024;
const maxExpectedLength = 65_536;
const maxDelayMs = 300_000;

const jsonTypes: readonly string[] = ["string", "number", "boolean", "object", "array", "null"];

function check(condition: boolean, message: string): asserts condition {
  if (!condition) throw new Error(translate(message));
}

const isText = (value: unknown, maxLength: number): value is string =>
  typeof value === "string" && value.length <= maxLength;

// Two opening braces, one or more characters other than braces, two closing braces. The class
// excludes braces, so each attempt ends at the next brace and the search stays linear.
export function hasPlaceholder(text: string): boolean {
  return /\{\{[^{}]+\}\}/.test(text);
}

function isLooseAssertion(value: unknown): value is Assertion {
  if (!isRecord(value)) return false;
  const { id, name, enabled, target, operator, path, expected } = value;
  return (
    isText(id, maxShortTextLength) &&
    isText(name, maxShortTextLength) &&
    typeof enabled === "boolean" &&
    typeof target === "string" &&
    Object.hasOwn(assertionOperators, target) &&
    (assertionOperators[target as AssertionTarget] as readonly unknown[]).includes(operator) &&
    isText(path, maxPathLength) &&
    isText(expected, maxExpectedLength)
  );
}

// RFC 6901: empty for the whole document, otherwise "/"-prefixed tokens where "~" only starts
// the escapes "~0" and "~1".
function isJsonPointer(path: string): boolean {
  if (path === "") return true;
  if (path[0] !== "/") return false;
  for (let i = path.indexOf("~"); i >= 0; i = path.indexOf("~", i + 1)) {
    if (path[i + 1] !== "0" && path[i + 1] !== "1") return false;
  }
  return true;
}

function isDuration(expected: string): boolean {
  const text = expected.trim();
  const value = Number(text);
  return text !== "" && Number.isFinite(value) && value >= 0;
}

function checkExpected(assertion: Assertion): void {
  const { target, operator, expected } = assertion;
  if (target === "status") {
    check(
      /^[1-5](?:[0-9]{2}|xx)$/.test(expected),
      "HTTP beklentisi 200 veya 2xx biçiminde olmalı.",
    );
  } else if (target === "duration") {
    check(isDuration(expected), "Süre beklentisi sıfır veya pozitif bir sayı olmalı.");
  } else if (target === "json" && operator === "type") {
    check(jsonTypes.includes(expected), "Geçerli JSON türü seçin.");
  } else if (target === "json" && operator !== "exists" && operator !== "notExists") {
    parseJsonTree(expected);
  }
}

// Loose mode checks the shape of stored data; strict mode, before a run and before each
// evaluation, also the path and the expected value. An expected value holding a placeholder is
// known only at run time and is checked again after substitution.
export function validateAssertion(assertion: unknown, strict = true): void {
  check(isLooseAssertion(assertion), "Test kuralı geçersiz.");
  if (!strict) return;
  if (assertion.target === "json") {
    check(isJsonPointer(assertion.path), "JSON yolu /data/id biçiminde olmalı.");
  }
  if (assertion.target === "header") check(assertion.path.trim() !== "", "Header adı gerekli.");
  if (!hasPlaceholder(assertion.expected)) checkExpected(assertion);
}

function isFlowShape(value: unknown, earlierIds: ReadonlySet<string>): value is Flow {
  if (!isRecord(value)) return false;
  const { id, name, description, failurePolicy, steps } = value;
  return (
    isText(id, maxShortTextLength) &&
    !earlierIds.has(id) &&
    isText(name, maxShortTextLength) &&
    isText(description, maxDescriptionLength) &&
    (failurePolicy === "stop" || failurePolicy === "continue") &&
    Array.isArray(steps) &&
    steps.length <= maxSteps
  );
}

const isEnvironments = (value: unknown) =>
  isRecord(value) &&
  Object.entries(value).every(
    ([collectionId, environmentId]) =>
      collectionId.length <= maxShortTextLength && isText(environmentId, maxShortTextLength),
  );

function isStepShape(value: unknown, earlierIds: ReadonlySet<string>): value is FlowStep {
  if (!isRecord(value)) return false;
  const { id, collectionId, requestId, name, enabled, breakpoint, delayMs, assertions } = value;
  return (
    isText(id, maxShortTextLength) &&
    !earlierIds.has(id) &&
    isText(collectionId, maxShortTextLength) &&
    isText(requestId, maxShortTextLength) &&
    isText(name, maxShortTextLength) &&
    typeof enabled === "boolean" &&
    typeof breakpoint === "boolean" &&
    Number.isInteger(delayMs) &&
    (delayMs as number) >= 0 &&
    (delayMs as number) <= maxDelayMs &&
    Array.isArray(assertions) &&
    assertions.length <= maxAssertions
  );
}

function validateStep(step: unknown, earlierIds: Set<string>): void {
  check(isStepShape(step, earlierIds), "Akış adımı geçersiz.");
  earlierIds.add(step.id);
  const assertionIds = new Set<string>();
  for (const assertion of step.assertions as unknown[]) {
    validateAssertion(assertion, false);
    check(!assertionIds.has((assertion as Assertion).id), "Test kimliği yinelenemez.");
    assertionIds.add((assertion as Assertion).id);
  }
}

function validateFlow(flow: unknown, earlierIds: Set<string>): void {
  check(isFlowShape(flow, earlierIds), "Akış verisi geçersiz.");
  earlierIds.add(flow.id);
  // The shape check vouches for the keys above only; these two are still unchecked data.
  const variableScope: unknown = flow.variableScope;
  const environments: unknown = flow.environments;
  check(
    variableScope === undefined || variableScope === "run" || variableScope === "persist",
    "Akış değişken kapsamı geçersiz.",
  );
  check(environments === undefined || isEnvironments(environments), "Akış ortamları geçersiz.");
  const stepIds = new Set<string>();
  for (const step of flow.steps as unknown[]) validateStep(step, stepIds);
}

// The whole flow list, as loaded or before a run. Ids are unique only within their own list.
export function validateFlows(flows: unknown): void {
  check(Array.isArray(flows) && flows.length <= maxFlows, "En fazla 100 akış desteklenir.");
  const flowIds = new Set<string>();
  for (const flow of flows) validateFlow(flow, flowIds);
}

// Whether the flow can run against the workspace as it is now. Disabled steps and disabled
// assertions are checked no further than the stored shape.
export function checkFlowRunnable(flow: Flow, workspace: Pick<Workspace, "collections">): void {
  validateFlows([flow]);
  const steps = flow.steps.filter((step) => step.enabled);
  check(steps.length > 0, "Çalıştırmak için etkin bir adım ekleyin.");
  for (const step of steps) {
    for (const assertion of step.assertions) {
      if (assertion.enabled) validateAssertion(assertion, true);
    }
    const collection = workspace.collections.find((c) => c.id === step.collectionId);
    const environments = flow.environments ?? {};
    const environmentId = Object.hasOwn(environments, step.collectionId)
      ? environments[step.collectionId]
      : "";
    if (environmentId !== "") {
      check(
        collection?.environments?.some((environment) => environment.id === environmentId) === true,
        "Akış ortamı kaldırılmış; yeniden seçin.",
      );
    }
    check(
      collection?.requests.some((request) => request.id === step.requestId) === true,
      "Akıştaki bir istek kaldırılmış; adımı yeniden bağlayın.",
    );
  }
}
