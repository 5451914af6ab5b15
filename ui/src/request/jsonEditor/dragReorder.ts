// Pointer drags of table rows among their siblings: the drop target under the pointer, the drag's
// course from press to release, and the auto-scroll step near the edges of the visible band. Its
// effects come in as the environment.
import { edgeAt, type Box, type DragCourse } from "../../components/drag/pointerDrag";
import type { DropEdge } from "../jsonTreeEdits";

export interface ReorderTarget {
  entryId: string;
  edge: DropEdge;
}

export interface ReorderView {
  draggingId: string | null;
  target: ReorderTarget | null;
}

export const idleReorder: ReorderView = { draggingId: null, target: null };

export const autoScrollEdge = 35;
export const autoScrollStep = 8;

// The closest row marked "data-json-entry" around the element, when it lies inside the table,
// belongs to the same parent and is not the dragged row; "before" above its middle.
export function reorderTargetAt(
  element: Element | null,
  table: Element | null,
  draggedId: string,
  parentKey: string,
  y: number,
): ReorderTarget | null {
  const row = element?.closest<HTMLElement>("[data-json-entry]");
  if (!row || !table?.contains(row)) return null;
  const entryId = row.dataset.jsonEntry!;
  if (entryId === draggedId || row.dataset.jsonParent !== parentKey) return null;
  return { entryId, edge: edgeAt(row, y) };
}

// The part of the table that can be seen: its box clipped by the enclosing panel and the window.
export function visibleBand(
  table: Box,
  panel: Box | null,
  view: { width: number; height: number },
): Box {
  const boxes = panel ? [table, panel] : [table];
  return {
    top: Math.max(0, ...boxes.map((box) => box.top)),
    bottom: Math.min(view.height, ...boxes.map((box) => box.bottom)),
    left: Math.max(0, ...boxes.map((box) => box.left)),
    right: Math.min(view.width, ...boxes.map((box) => box.right)),
  };
}

// -1 to scroll up, 1 down, 0 not at all: the pointer must be within the table's width and the
// band's height, and within 35 px of the band's top or bottom.
export function scrollDirection(x: number, y: number, table: Box, band: Box): -1 | 0 | 1 {
  if (x < table.left || x > table.right || y < band.top || y > band.bottom) return 0;
  if (y <= band.top + autoScrollEdge) return -1;
  if (y >= band.bottom - autoScrollEdge) return 1;
  return 0;
}

export interface ReorderEnvironment<E> {
  targetAt(x: number, y: number, entryId: string, parentKey: string): ReorderTarget | null;
  show(view: ReorderView): void;
  drop(parentPath: readonly string[], entryId: string, target: ReorderTarget): void;
  releaseCapture(element: E, pointerId: number): void;
}

// The row being dragged, and the entry-id path of its parent.
export interface ReorderSubject {
  entryId: string;
  parentPath: readonly string[];
}

// The course of a row drag: targets are looked for among the row's siblings only, and a release
// over one moves the row there.
export function reorderCourse<E>(
  environment: ReorderEnvironment<E>,
): DragCourse<ReorderSubject, ReorderTarget, E> {
  return {
    targetAt: (x, y, { entryId, parentPath }) =>
      environment.targetAt(x, y, entryId, parentPath.join("/")),
    sameTarget: (a, b) => a?.entryId === b?.entryId && a?.edge === b?.edge,
    show: (subject, target) =>
      environment.show(subject ? { draggingId: subject.entryId, target } : idleReorder),
    drop: ({ entryId, parentPath }, target) => environment.drop(parentPath, entryId, target),
    releaseCapture: (handle, pointerId) => environment.releaseCapture(handle, pointerId),
  };
}
