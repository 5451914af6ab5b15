// Pointer drags of table rows among their siblings: the drop target under the pointer, the drag's
// course from press to release, and the auto-scroll step near the edges of the visible band. The
// controller touches no element itself; its effects come in as the environment.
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

// A press becomes a drag once the pointer is this far (straight line) from where it went down.
export const reorderThreshold = 6;
export const autoScrollEdge = 35;
export const autoScrollStep = 8;

export interface Box {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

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
  const box = row.getBoundingClientRect();
  return { entryId, edge: y < box.top + box.height / 2 ? "before" : "after" };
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

interface DragRecord<E> {
  entryId: string;
  parentPath: readonly string[];
  pointerId: number;
  handle: E;
  startX: number;
  startY: number;
  x: number;
  y: number;
  active: boolean;
}

export class ReorderDragController<E> {
  private record: DragRecord<E> | null = null;
  private target: ReorderTarget | null = null;

  constructor(private readonly environment: ReorderEnvironment<E>) {}

  get active(): boolean {
    return this.record?.active === true;
  }

  get pointer(): { x: number; y: number } | null {
    return this.record && { x: this.record.x, y: this.record.y };
  }

  owns(pointerId: number): boolean {
    return this.record?.pointerId === pointerId;
  }

  down(
    entryId: string,
    parentPath: readonly string[],
    pointerId: number,
    handle: E,
    x: number,
    y: number,
  ): void {
    this.cancel();
    this.record = {
      entryId,
      parentPath,
      pointerId,
      handle,
      startX: x,
      startY: y,
      x,
      y,
      active: false,
    };
  }

  // True when the move belongs to an active drag.
  move(x: number, y: number): boolean {
    const record = this.record;
    if (!record) return false;
    record.x = x;
    record.y = y;
    if (!record.active) {
      if (Math.hypot(x - record.startX, y - record.startY) < reorderThreshold) return false;
      record.active = true;
      this.environment.show({ draggingId: record.entryId, target: null });
    }
    this.retarget();
    return true;
  }

  // Looks for the target under the pointer again (after a move, or a scroll under it).
  retarget(): void {
    const record = this.record;
    if (!record?.active) return;
    const target = this.environment.targetAt(
      record.x,
      record.y,
      record.entryId,
      record.parentPath.join("/"),
    );
    const same = target?.entryId === this.target?.entryId && target?.edge === this.target?.edge;
    this.target = target;
    if (!same) this.environment.show({ draggingId: record.entryId, target });
  }

  // True when the release ends an active drag; over a target, the row is dropped there.
  up(x: number, y: number): boolean {
    const record = this.record;
    if (!record) return false;
    record.x = x;
    record.y = y;
    const wasActive = record.active;
    if (wasActive) this.retarget();
    const target = this.target;
    this.cancel();
    if (wasActive && target) this.environment.drop(record.parentPath, record.entryId, target);
    return wasActive;
  }

  // Ends the drag, if any, without effect.
  cancel(): void {
    const record = this.record;
    if (!record) return;
    this.record = null;
    this.target = null;
    this.environment.releaseCapture(record.handle, record.pointerId);
    if (record.active) this.environment.show(idleReorder);
  }
}
