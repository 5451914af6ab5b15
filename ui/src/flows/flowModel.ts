// Flows: ordered steps, each naming a saved request by collection and request id and carrying
// tests on its response. Flows reference requests and copy nothing of them.
import { translate } from "../core/i18n";
import { newId } from "../core/workspace";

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

// Turkish source texts; every label but the status target's is translated when shown.
export const assertionTargetLabels: Readonly<Record<AssertionTarget, string>> = {
  status: "HTTP durumu",
  duration: "Süre (ms)",
  header: "Yanıt header",
  json: "JSON alanı",
  body: "Yanıt metni",
};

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

export const assertionOperatorLabels: Readonly<Record<AssertionOperator, string>> = {
  equals: "Eşittir",
  notEquals: "Eşit değildir",
  contains: "İçerir",
  exists: "Var",
  notExists: "Mevcut değil",
  lessThan: "Küçüktür",
  greaterThan: "Büyüktür",
  type: "Türü",
};

// The expected text set when the user picks a target.
export const expectedOnTargetChange: Readonly<Record<AssertionTarget, string>> = {
  status: "2xx",
  duration: "1000",
  header: "",
  json: "",
  body: "",
};

// Names are translated once, here, and stored in the language of this moment.
export function newAssertion(): Assertion {
  return {
    id: newId(),
    name: translate("Başarılı HTTP yanıtı"),
    enabled: true,
    target: "status",
    operator: "equals",
    path: "",
    expected: "2xx",
  };
}

export function newFlowStep(collectionId: string, requestId: string): FlowStep {
  return {
    id: newId(),
    collectionId,
    requestId,
    name: "",
    enabled: true,
    breakpoint: false,
    delayMs: 0,
    assertions: [newAssertion()],
  };
}

export function newFlow(): Flow {
  return {
    id: newId(),
    name: translate("Yeni akış"),
    description: "",
    failurePolicy: "stop",
    variableScope: "run",
    environments: {},
    steps: [],
  };
}

// Takes the moved record out and puts it back right before the target, or right after it. An
// unknown moved or target id, or a move onto itself, returns the very same list.
export function moveListItem<T extends { id: string }>(
  list: T[],
  movedId: string,
  targetId: string,
  after = false,
): T[] {
  const from = list.findIndex((item) => item.id === movedId);
  if (from < 0 || movedId === targetId) return list;
  const rest = list.filter((_, index) => index !== from);
  const target = rest.findIndex((item) => item.id === targetId);
  if (target < 0) return list;
  rest.splice(after ? target + 1 : target, 0, list[from]);
  return rest;
}
