// Requests dragged from the collection tree onto the flow board: whether an event counts, the
// place under the pointer, and the board's auto-scroll near its edges.
import type { RequestDragEvent } from "../../collections/treeDrag";
import { maxSteps } from "./flowListEdits";
import type { StepPlace } from "./stepEdits";

export const boardScrollEdge = 36;
export const boardScrollStep = 8;

export interface NodeBox {
  stepId: string;
  top: number;
  bottom: number;
}

export interface Box {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

export interface DropConditions {
  active: boolean;
  running: boolean;
  stepCount: number | null;
  board: Box | null;
}

// An event that may place a step: not cancelled, on the shown page, with no run, on a flow that
// can take another step, inside the board.
export function acceptsDrag(event: RequestDragEvent, conditions: DropConditions): boolean {
  const { board } = conditions;
  return (
    event.phase !== "cancel" &&
    conditions.active &&
    !conditions.running &&
    conditions.stepCount !== null &&
    conditions.stepCount < maxSteps &&
    board !== null &&
    event.x >= board.left &&
    event.x <= board.right &&
    event.y >= board.top &&
    event.y <= board.bottom
  );
}

// The first node whose bottom edge lies below the pointer: before it above its middle, after it
// otherwise; with none, the end of the board.
export function dropPlaceAt(nodes: readonly NodeBox[], y: number): StepPlace {
  const node = nodes.find((candidate) => candidate.bottom > y);
  if (!node) return { stepId: null, edge: "after" };
  return { stepId: node.stepId, edge: y < (node.top + node.bottom) / 2 ? "before" : "after" };
}

// -8 within 36 px of the board's top, 8 within 36 px of its bottom, else 0.
export function boardScrollAt(y: number, board: Box): number {
  if (y <= board.top + boardScrollEdge) return -boardScrollStep;
  if (y >= board.bottom - boardScrollEdge) return boardScrollStep;
  return 0;
}

export const samePlace = (a: StepPlace | null, b: StepPlace | null) =>
  a === b || (a !== null && b !== null && a.stepId === b.stepId && a.edge === b.edge);
