// Pointer drags of requests in the collection tree: the drop target under the pointer, what the
// drag reports and shows on its course from press to release, the click it swallows, and the
// auto-scroll step near the tree's edges. Its effects come in as the environment.
import { edgeAt, type Box, type DragCourse } from "../components/drag/pointerDrag";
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

export const autoScroll = { edge: 36, side: 16, step: 8 };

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
  return { ...target, anchorId: data.requestId!, edge: edgeAt(node, y) };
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

// The pointer click that follows an active drag is swallowed, once; a new press forgets one that
// never came.
export class DragClickGuard {
  private armed = false;

  arm(): void {
    this.armed = true;
  }

  forget(): void {
    this.armed = false;
  }

  // Whether a click is to be swallowed; a click the keyboard produced never is.
  take(fromKeyboard: boolean): boolean {
    if (fromKeyboard || !this.armed) return false;
    this.armed = false;
    return true;
  }
}

// The course of a request drag: every move is reported (to the application root, and on to the
// Flows page), a release over no target is offered as a drop to whoever listens before the drag
// ends, and an end is reported as a cancel.
export function requestDragCourse<E>(
  environment: DragEnvironment<E>,
  clicks: DragClickGuard,
): DragCourse<string, DropTarget, E> {
  const report = (phase: RequestDragEvent["phase"]) => (requestId: string, x: number, y: number) =>
    environment.report({ requestId, x, y, phase });
  return {
    targetAt: (x, y, requestId) => environment.targetAt(x, y, requestId),
    sameTarget: sameDropTarget,
    show: (draggingId, shown) => environment.show({ draggingId, shown }),
    drop: (requestId, target) => environment.move(requestId, target),
    releaseCapture: (element, pointerId) => environment.releaseCapture(element, pointerId),
    started: () => {
      clicks.arm();
      environment.started();
    },
    moved: report("move"),
    missed: report("drop"),
    ended: report("cancel"),
  };
}
