// Checks of flows before a run, on top of the stored shape that every loaded document passes.
// Each throws an Error carrying the translated message of the first failure and repairs nothing.
import { checkAssertionShape, validateFlows, type Assertion, type Flow } from "../core/flowRecords";
import { translate } from "../core/i18n";
import type { Workspace } from "../core/workspace";
import { parseJsonTree } from "../request/jsonTree";

const jsonTypes: readonly string[] = ["string", "number", "boolean", "object", "array", "null"];

function check(condition: boolean, message: string): asserts condition {
  if (!condition) throw new Error(translate(message));
}

// Two opening braces, one or more characters other than braces, two closing braces. The class
// excludes braces, so each attempt ends at the next brace and the search stays linear.
export function hasPlaceholder(text: string): boolean {
  return /\{\{[^{}]+\}\}/.test(text);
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
  checkAssertionShape(assertion);
  if (!strict) return;
  if (assertion.target === "json") {
    check(isJsonPointer(assertion.path), "JSON yolu /data/id biçiminde olmalı.");
  }
  if (assertion.target === "header") check(assertion.path.trim() !== "", "Header adı gerekli.");
  if (!hasPlaceholder(assertion.expected)) checkExpected(assertion);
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
