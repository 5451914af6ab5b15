// Small workspaces and flows for the Flows page tests.
import type { Flow } from "../../../src/core/flowRecords";
import { newRequest, type Collection, type Workspace } from "../../../src/core/workspace";
import { newFlow, newFlowStep } from "../../../src/flows/flowModel";

export function collection(id: string, requestIds: string[], name = id): Collection {
  return {
    id,
    name,
    requests: requestIds.map((requestId) => ({ ...newRequest(requestId), id: requestId })),
    variables: [],
  };
}

export function flowWith(stepCount: number, collectionId = "c1", requestId = "r1"): Flow {
  const flow = newFlow();
  flow.steps = Array.from({ length: stepCount }, () => newFlowStep(collectionId, requestId));
  return flow;
}

export function workspaceWith(flows: Flow[], collections = [collection("c1", ["r1", "r2"])]) {
  const workspace: Workspace = { version: 1, activeId: "r1", collections, flows };
  return workspace;
}

export const ids = (list: readonly { id: string }[]) => list.map((item) => item.id);
