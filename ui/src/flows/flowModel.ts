// Flows as the editor makes and shows them: the labels of test targets and operators, new flows,
// steps and tests, and moving a record within its list. The records themselves are the workspace's.
import type {
  Assertion,
  AssertionOperator,
  AssertionTarget,
  Flow,
  FlowStep,
} from "../core/flowRecords";
import { translate } from "../core/i18n";
import { newId } from "../core/workspace";

// Turkish source texts; every label but the status target's is translated when shown.
export const assertionTargetLabels: Readonly<Record<AssertionTarget, string>> = {
  status: "HTTP durumu",
  duration: "Süre (ms)",
  header: "Yanıt header",
  json: "JSON alanı",
  body: "Yanıt metni",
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
