// Pointer drags of requests in the collection tree: the drop target under the pointer, the drag's
// course from press to release, and the auto-scroll step near the tree's edges. The controller
// keeps no document and touches no element itself; its effects come in as the environment.
import type { MoveAnchor } from "./treeOperations";

// Reported to the application root while a request is dragged, and on to the Flows page.
export interface RequestDragEvent {
  requestId: string;
  x: number;
  y: number;
  phase: "move" | "drop" | "cancel";
}

export interface DropTarget {
  key: string;
  collectionId: string;
  folder: string;
  anchorId?: string;
  edge?: MoveAnchor["edge"];
}

// What the tree draws of a drag: the request being dragged and the node under the pointer.
export interface DragView {
  draggingId: string | null;
  shown: DropTarget | null;
}

export const idleDrag: DragView = { draggingId: null, shown: null };

// A press becomes a drag once the pointer is this far (Euclidean) from where it was pressed.
export const dragThreshold = 6;

export const autoScroll = { edge: 36, side: 16, step: 8 };

interface Box {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

// The drop target an element stands for: its closest node carrying `data-request-drop` inside the
// tree, other than the dragged request's own row; on a request row, the half the pointer is in.
export function dropTargetAt(
  element: Element | null,
  tree: Element | null,
  draggedId: string,
  y: number,
): DropTarget | null {
  const node = element?.closest<HTMLElement>("[data-request-drop]");
  if (!node || !tree?.contains(node)) return null;
  const data = node.dataset;
  if (data.requestId === draggedId) return null;
  const target = {
    key: data.dropKey!,
    collectionId: data.collectionId!,
    folder: data.folder ?? "",
  };
  if (data.requestDrop !== "request") return target;
  const box = node.getBoundingClientRect();
  const edge = y < box.top + box.height / 2 ? "before" : "after";
  return { ...target, anchorId: data.requestId!, edge };
}

export function sameDropTarget(a: DropTarget | null, b: DropTarget | null): boolean {
  return a?.key === b?.key && a?.edge === b?.edge;
}

// The drop-feedback class of the node with `key`.
export function dropFeedback(key: string, shown: DropTarget | null): string {
  if (shown?.key !== key) return "";
  if (shown.edge === "before") return " request-drop-before";
  if (shown.edge === "after") return " request-drop-after";
  return " folder-drop-target";
}

export function anchorOf(target: DropTarget): MoveAnchor | undefined {
  return target.anchorId !== undefined && target.edge !== undefined
    ? { anchorId: target.anchorId, edge: target.edge }
    : undefined;
}

// How far the scroll container moves this frame: 8 px up or down while the pointer is within
// 36 px of its top or bottom edge, and at most 16 px beside it.
export function autoScrollStep(x: number, y: number, box: Box): number {
  if (x < box.left - autoScroll.side || x > box.right + autoScroll.side) return 0;
  if (Math.abs(y - box.top) <= autoScroll.edge) return -autoScroll.step;
  if (Math.abs(y - box.bottom) <= autoScroll.edge) return autoScroll.step;
  return 0;
}

export interface DragEnvironment<E> {
  targetAt(x: number, y: number, draggedId: string): DropTarget | null;
  report(event: RequestDragEvent): void;
  // The drag has become active: the tree closes its menu.
  started(): void;
  show(view: DragView): void;
  move(requestId: string, target: DropTarget): void;
  releaseCapture(element: E, pointerId: number): void;
}

interface DragRecord<E> {
  requestId: string;
  pointerId: number;
  element: E;
  startX: number;
  startY: number;
  x: number;
  y: number;
  active: boolean;
}

export class RequestDragController<E> {
  private record: DragRecord<E> | null = null;
  private target: DropTarget | null = null;
  private suppressClick = false;

  constructor(private readonly environment: DragEnvironment<E>) {}

  get active(): boolean {
    return this.record?.active === true;
  }

  get pointer(): { x: number; y: number } | null {
    return this.record && { x: this.record.x, y: this.record.y };
  }

  owns(pointerId: number): boolean {
    return this.record?.pointerId === pointerId;
  }

  press(requestId: string, pointerId: number, element: E, x: number, y: number): void {
    this.reset();
    this.record = { requestId, pointerId, element, startX: x, startY: y, x, y, active: false };
    this.suppressClick = false;
  }

  // True when the move belongs to an active drag (its default is then prevented).
  moveTo(x: number, y: number): boolean {
    const record = this.record;
    if (!record) return false;
    record.x = x;
    record.y = y;
    if (!record.active) {
      if (Math.hypot(x - record.startX, y - record.startY) < dragThreshold) return false;
      record.active = true;
      this.suppressClick = true;
      this.environment.started();
      this.environment.show({ draggingId: record.requestId, shown: null });
    }
    this.retarget();
    this.environment.report({ requestId: record.requestId, x, y, phase: "move" });
    return true;
  }

  // Looks for the drop target at the pointer again (after a move, or a scroll under it).
  retarget(): void {
    const record = this.record;
    if (!record?.active) return;
    const target = this.environment.targetAt(record.x, record.y, record.requestId);
    const changed = !sameDropTarget(target, this.target);
    this.target = target;
    if (changed) this.environment.show({ draggingId: record.requestId, shown: target });
  }

  // True when the release ends an active drag. Released over no target, the request is offered
  // as a drop to whoever listens (the Flows page) before the drag is reset.
  release(x: number, y: number): boolean {
    const record = this.record;
    if (!record) return false;
    if (!record.active) {
      this.reset();
      return false;
    }
    record.x = x;
    record.y = y;
    const target = this.environment.targetAt(x, y, record.requestId);
    if (!target) this.environment.report({ requestId: record.requestId, x, y, phase: "drop" });
    this.reset();
    if (target) this.environment.move(record.requestId, target);
    return true;
  }

  // Ends the drag, if any; the click that follows an active drag stays suppressed.
  reset(): void {
    const record = this.record;
    if (!record) return;
    this.record = null;
    this.target = null;
    if (record.active) {
      this.environment.report({
        requestId: record.requestId,
        x: record.x,
        y: record.y,
        phase: "cancel",
      });
    }
    this.environment.releaseCapture(record.element, record.pointerId);
    if (record.active) this.environment.show({ draggingId: null, shown: null });
  }

  // A new press: the click of an earlier drag that never came is no longer awaited.
  forgetDrag(): void {
    this.suppressClick = false;
  }

  // Whether a click is to be swallowed: the first pointer click after an active drag is, once.
  takeClick(fromKeyboard: boolean): boolean {
    if (fromKeyboard || !this.suppressClick) return false;
    this.suppressClick = false;
    return true;
  }
}
