// The flows of the workspace as stored: ordered steps, each naming a saved request by collection
// and request id and carrying tests on its response, and the check of that stored shape that every
// loaded document passes. Flows reference requests and copy nothing of them. A check throws an
// Error carrying the translated message of the first failure and repairs nothing. Lengths count
// UTF-16 code units.
import { translate } from "./i18n";
import { isRecord } from "./plainData";

export type FailurePolicy = "stop" | "continue";
export type VariableScope = "run" | "persist";
export type AssertionTarget = "status" | "duration" | "header" | "json" | "body";
export type AssertionOperator =
  | "equals"
  | "notEquals"
  | "contains"
  | "exists"
  | "notExists"
  | "lessThan"
  | "greaterThan"
  | "type";

export interface Assertion {
  id: string;
  // The empty name shows the target's label.
  name: string;
  enabled: boolean;
  target: AssertionTarget;
  operator: AssertionOperator;
  // A header name for header tests, a JSON Pointer for json tests; ignored otherwise.
  path: string;
  // The expected value as text; may hold {{variable}} placeholders.
  expected: string;
}

export interface FlowStep {
  id: string;
  collectionId: string;
  requestId: string;
  // The empty name shows the request's name.
  name: string;
  enabled: boolean;
  breakpoint: boolean;
  delayMs: number;
  assertions: Assertion[];
}

export interface Flow {
  id: string;
  name: string;
  description: string;
  failurePolicy: FailurePolicy;
  // Where response bindings write; absent means "persist".
  variableScope?: VariableScope;
  // Collection id to environment id for a run; "" means no environment.
  environments?: Record<string, string>;
  steps: FlowStep[];
}

// In the order offered to the user; the first is chosen when the target changes.
export const assertionOperators: Readonly<Record<AssertionTarget, readonly AssertionOperator[]>> = {
  status: ["equals", "notEquals"],
  duration: ["lessThan", "greaterThan", "equals"],
  header: ["exists", "notExists", "equals", "notEquals", "contains"],
  json: [
    "exists",
    "notExists",
    "equals",
    "notEquals",
    "contains",
    "type",
    "lessThan",
    "greaterThan",
  ],
  body: ["contains", "equals", "notEquals"],
};

const maxFlows = 100;
const maxSteps = 100;
const maxAssertions = 50;
// Ids, names and environment entries.
const maxShortTextLength = 200;
const maxDescriptionLength = 10_000;
const maxPathLength = 1_024;
const maxExpectedLength = 65_536;
const maxDelayMs = 300_000;

function check(condition: boolean, message: string): asserts condition {
  if (!condition) throw new Error(translate(message));
}

const isText = (value: unknown, maxLength: number): value is string =>
  typeof value === "string" && value.length <= maxLength;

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

// The shape of a test as stored: its path and expected value are checked only before a run.
export function checkAssertionShape(assertion: unknown): asserts assertion is Assertion {
  check(isLooseAssertion(assertion), "Test kuralı geçersiz.");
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
    checkAssertionShape(assertion);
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
