// Flow records for the export tests.
import type { Flow, FlowStep } from "../../../src/core/flowRecords";

export const step = (collectionId: string, requestId: string, enabled = true): FlowStep => ({
  id: `step-${collectionId}-${requestId}`,
  collectionId,
  requestId,
  name: "",
  enabled,
  breakpoint: false,
  delayMs: 0,
  assertions: [],
});

export const flowOf = (steps: FlowStep[], extra: Partial<Flow> = {}): Flow => ({
  id: "flow-1",
  name: "Checkout",
  description: "",
  failurePolicy: "stop",
  steps,
  ...extra,
});
