// Edits of the flow list: new, duplicate, delete with an undo stack, and the selection fallbacks.
// Every function returns new lists and leaves its arguments alone.
import type { Flow, FlowStep } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import { cutAtCodePoint } from "../../core/textCut";
import { newId } from "../../core/workspace";
import { newFlow } from "../flowModel";

export const maxFlows = 100;
export const maxSteps = 100;
export const maxTests = 50;
export const maxDeletedFlows = 20;
export const maxNameLength = 200;
export const maxDescriptionLength = 10_000;

// The copy's name keeps 188 units of the original, so that with the suffix, in either language,
// it stays within the name limit.
const copySuffix = " (kopya)";
const copiedNameLength = 188;

export interface DeletedFlow {
  flow: Flow;
  index: number;
}

// An unknown or empty id falls back to the first flow.
export function selectedFlowOf(flows: readonly Flow[], id: string): Flow | undefined {
  return flows.find((flow) => flow.id === id) ?? flows[0];
}

export function selectedStepOf(flow: Flow | undefined, id: string): FlowStep | undefined {
  return flow?.steps.find((step) => step.id === id) ?? flow?.steps[0];
}

export function enabledTestCount(steps: readonly FlowStep[]): number {
  return steps.reduce(
    (sum, step) => sum + step.assertions.filter((assertion) => assertion.enabled).length,
    0,
  );
}

export function replaceFlow(flows: readonly Flow[], changed: Flow): Flow[] {
  return flows.map((flow) => (flow.id === changed.id ? changed : flow));
}

export function addFlow(flows: readonly Flow[]): { flows: Flow[]; id: string } | null {
  if (flows.length >= maxFlows) return null;
  const flow = newFlow();
  return { flows: [...flows, flow], id: flow.id };
}

// A deep copy whose step and test ids are new as well.
export function copyStep(step: FlowStep): FlowStep {
  return {
    ...structuredClone(step),
    id: newId(),
    assertions: step.assertions.map((assertion) => ({ ...assertion, id: newId() })),
  };
}

export function duplicateFlow(
  flows: readonly Flow[],
  id: string,
): { flows: Flow[]; id: string } | null {
  const source = flows.find((flow) => flow.id === id);
  if (!source || flows.length >= maxFlows) return null;
  const copy: Flow = {
    ...structuredClone(source),
    id: newId(),
    name: cutAtCodePoint(source.name, copiedNameLength) + translate(copySuffix),
    steps: source.steps.map(copyStep),
  };
  return { flows: [...flows, copy], id: copy.id };
}

export function deleteFlow(
  flows: readonly Flow[],
  deleted: readonly DeletedFlow[],
  id: string,
): { flows: Flow[]; deleted: DeletedFlow[] } {
  const index = flows.findIndex((flow) => flow.id === id);
  if (index < 0) return { flows: [...flows], deleted: [...deleted] };
  const stack = [...deleted, { flow: flows[index], index }];
  return {
    flows: flows.filter((_, at) => at !== index),
    deleted: stack.slice(Math.max(0, stack.length - maxDeletedFlows)),
  };
}

// The last deleted flow goes back to its former place (or the end of a shorter list) and leaves
// the stack; a flow whose id is in use again only leaves the stack. Nothing happens while the
// list is full, so that an undo never makes it longer than its limit.
export function undoDelete(
  flows: readonly Flow[],
  deleted: readonly DeletedFlow[],
): { flows: Flow[]; deleted: DeletedFlow[]; restoredId?: string } | null {
  const last = deleted.at(-1);
  if (!last || flows.length >= maxFlows) return null;
  const rest = deleted.slice(0, -1);
  if (flows.some((flow) => flow.id === last.flow.id)) return { flows: [...flows], deleted: rest };
  const next = [...flows];
  next.splice(Math.min(last.index, next.length), 0, last.flow);
  return { flows: next, deleted: rest, restoredId: last.flow.id };
}
