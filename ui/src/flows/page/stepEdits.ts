// Edits of one flow's steps and tests. Each returns the changed flow (a new object) or, where an
// edit can be refused, null.
import {
  assertionOperators,
  type Assertion,
  type AssertionTarget,
  type Flow,
  type FlowStep,
} from "../../core/flowRecords";
import { cutAtCodePoint } from "../../core/textCut";
import type { Collection } from "../../core/workspace";
import { expectedOnTargetChange, moveListItem, newAssertion, newFlowStep } from "../flowModel";
import { copyStep, maxSteps, maxTests } from "./flowListEdits";

export const maxDelayMs = 300_000;
export const maxPathLength = 1024;
export const maxExpectedLength = 65_536;

export type DropEdge = "before" | "after";

// Where a new or moved step goes: before or after a step, or the end of the board (no step id).
export interface StepPlace {
  stepId: string | null;
  edge: DropEdge;
}

export interface StepAdded {
  flow: Flow;
  stepId: string;
}

const withSteps = (flow: Flow, steps: FlowStep[]): Flow => ({ ...flow, steps });

export function updateStep(flow: Flow, stepId: string, change: Partial<FlowStep>): Flow {
  return withSteps(
    flow,
    flow.steps.map((step) => (step.id === stepId ? { ...step, ...change } : step)),
  );
}

// A step for the first collection holding a request, on its first request; empty ids without one.
export function addRequestStep(flow: Flow, collections: readonly Collection[]): StepAdded | null {
  if (flow.steps.length >= maxSteps) return null;
  const collection = collections.find((candidate) => candidate.requests.length > 0);
  const step = newFlowStep(collection?.id ?? "", collection?.requests[0].id ?? "");
  return { flow: withSteps(flow, [...flow.steps, step]), stepId: step.id };
}

export function collectionHolding(
  collections: readonly Collection[],
  requestId: string,
): Collection | undefined {
  return collections.find((collection) =>
    collection.requests.some((request) => request.id === requestId),
  );
}

// The step made for a request dropped from the collection tree.
export function insertDroppedStep(
  flow: Flow,
  collections: readonly Collection[],
  requestId: string,
  place: StepPlace,
): StepAdded | null {
  if (flow.steps.length >= maxSteps) return null;
  const collection = collectionHolding(collections, requestId);
  if (!collection) return null;
  const step = newFlowStep(collection.id, requestId);
  if (place.stepId === null)
    return { flow: withSteps(flow, [...flow.steps, step]), stepId: step.id };
  const at = flow.steps.findIndex((candidate) => candidate.id === place.stepId);
  if (at < 0) return null;
  const steps = [...flow.steps];
  steps.splice(place.edge === "after" ? at + 1 : at, 0, step);
  return { flow: withSteps(flow, steps), stepId: step.id };
}

export function duplicateStep(flow: Flow, stepId: string): StepAdded | null {
  const at = flow.steps.findIndex((step) => step.id === stepId);
  if (at < 0 || flow.steps.length >= maxSteps) return null;
  const copy = copyStep(flow.steps[at]);
  const steps = [...flow.steps];
  steps.splice(at + 1, 0, copy);
  return { flow: withSteps(flow, steps), stepId: copy.id };
}

// Up is a move before the previous step, down a move after the next; at an end, nothing moves.
export function moveStep(flow: Flow, stepId: string, direction: "up" | "down"): Flow {
  const at = flow.steps.findIndex((step) => step.id === stepId);
  const neighbour = flow.steps[direction === "up" ? at - 1 : at + 1];
  if (at < 0 || !neighbour) return flow;
  return withSteps(flow, moveListItem(flow.steps, stepId, neighbour.id, direction === "down"));
}

export function placeStep(flow: Flow, stepId: string, place: StepPlace): Flow {
  if (place.stepId === null) return flow;
  const steps = moveListItem(flow.steps, stepId, place.stepId, place.edge === "after");
  return steps === flow.steps ? flow : withSteps(flow, steps);
}

export function removeStep(flow: Flow, stepId: string): Flow {
  return withSteps(
    flow,
    flow.steps.filter((step) => step.id !== stepId),
  );
}

export const cutName = (text: string) => cutAtCodePoint(text, 200);

// What the delay field writes: an integer within 0–300,000; an empty or non-numeric entry is 0.
export function delayFromText(text: string): number {
  const value = text.trim() === "" ? 0 : Math.trunc(Number(text));
  if (!Number.isFinite(value)) return 0;
  return Math.min(maxDelayMs, Math.max(0, value));
}

export function addTest(flow: Flow, stepId: string): Flow {
  const step = flow.steps.find((candidate) => candidate.id === stepId);
  if (!step || step.assertions.length >= maxTests) return flow;
  return updateStep(flow, stepId, { assertions: [...step.assertions, newAssertion()] });
}

export function updateTest(
  flow: Flow,
  stepId: string,
  testId: string,
  change: (assertion: Assertion) => Assertion,
): Flow {
  const step = flow.steps.find((candidate) => candidate.id === stepId);
  if (!step) return flow;
  return updateStep(flow, stepId, {
    assertions: step.assertions.map((assertion) =>
      assertion.id === testId ? change(assertion) : assertion,
    ),
  });
}

export function removeTest(flow: Flow, stepId: string, testId: string): Flow {
  const step = flow.steps.find((candidate) => candidate.id === stepId);
  if (!step) return flow;
  return updateStep(flow, stepId, {
    assertions: step.assertions.filter((assertion) => assertion.id !== testId),
  });
}

// A new target starts from the first of its operators, an empty path and its usual expectation.
export function withTarget(assertion: Assertion, target: AssertionTarget): Assertion {
  return {
    ...assertion,
    target,
    operator: assertionOperators[target][0],
    path: "",
    expected: expectedOnTargetChange[target],
  };
}

// The environment choice a collection shows: the flow's entry, else the collection's active one.
export function shownEnvironment(flow: Flow, collection: Collection): string {
  return flow.environments?.[collection.id] ?? collection.activeEnvironmentId ?? "";
}

export function withEnvironment(flow: Flow, collectionId: string, environmentId: string): Flow {
  return { ...flow, environments: { ...flow.environments, [collectionId]: environmentId } };
}

// The collections that at least one step uses, in the workspace's order.
export function usedCollections(flow: Flow, collections: readonly Collection[]): Collection[] {
  const used = new Set(flow.steps.map((step) => step.collectionId));
  return collections.filter((collection) => used.has(collection.id));
}
