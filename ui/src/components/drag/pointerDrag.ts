// One pointer drag from press to release: a press becomes a drag once the pointer has moved far
// enough, the target under the pointer is looked up on every move (and again on request, after a
// scroll under it), and a release over a target drops the dragged subject there once the drag has
// ended. The controller keeps no document and touches no element itself; its effects come in as
// the course.

// A press becomes a drag once the pointer is this far (straight line) from where it went down.
export const dragThreshold = 6;

export interface Box {
  top: number;
  bottom: number;
  left: number;
  right: number;
}

// The half of a row a pointer at `y` is in: "before" above its middle.
export function edgeAt(row: Element, y: number): "before" | "after" {
  const box = row.getBoundingClientRect();
  return y < box.top + box.height / 2 ? "before" : "after";
}

export interface DragCourse<S, T, E> {
  targetAt(x: number, y: number, subject: S): T | null;
  sameTarget(a: T | null, b: T | null): boolean;
  // What is drawn: the subject being dragged and the target under it; nulls once the drag ends.
  show(subject: S | null, target: T | null): void;
  drop(subject: S, target: T): void;
  releaseCapture(element: E, pointerId: number): void;
  // The moments of an active drag: it started, the pointer moved, it was released over no
  // target, and it ended (released or cancelled; before the drop, if any).
  started?(subject: S): void;
  moved?(subject: S, x: number, y: number): void;
  missed?(subject: S, x: number, y: number): void;
  ended?(subject: S, x: number, y: number): void;
}

interface DragRecord<S, E> {
  subject: S;
  pointerId: number;
  element: E;
  startX: number;
  startY: number;
  x: number;
  y: number;
  active: boolean;
}

export class PointerDrag<S, T, E> {
  private record: DragRecord<S, E> | null = null;
  private target: T | null = null;

  constructor(private readonly course: DragCourse<S, T, E>) {}

  get active(): boolean {
    return this.record?.active === true;
  }

  get pointer(): { x: number; y: number } | null {
    return this.record && { x: this.record.x, y: this.record.y };
  }

  owns(pointerId: number): boolean {
    return this.record?.pointerId === pointerId;
  }

  press(subject: S, pointerId: number, element: E, x: number, y: number): void {
    this.cancel();
    this.record = { subject, pointerId, element, startX: x, startY: y, x, y, active: false };
  }

  // True when the move belongs to an active drag (its default is then prevented).
  move(x: number, y: number): boolean {
    const record = this.follow(x, y);
    if (!record) return false;
    if (!record.active) {
      if (Math.hypot(x - record.startX, y - record.startY) < dragThreshold) return false;
      record.active = true;
      this.course.started?.(record.subject);
      this.course.show(record.subject, null);
    }
    this.retarget();
    this.course.moved?.(record.subject, x, y);
    return true;
  }

  // Looks for the target under the pointer again (after a move, or a scroll under it).
  retarget(): void {
    const record = this.record;
    if (!record?.active) return;
    const target = this.course.targetAt(record.x, record.y, record.subject);
    const changed = !this.course.sameTarget(target, this.target);
    this.target = target;
    if (changed) this.course.show(record.subject, target);
  }

  // True when the release ends an active drag; over a target, the subject is dropped there.
  release(x: number, y: number): boolean {
    const record = this.follow(x, y);
    if (!record) return false;
    if (!record.active) {
      this.cancel();
      return false;
    }
    this.retarget();
    const target = this.target;
    if (!target) this.course.missed?.(record.subject, x, y);
    this.cancel();
    if (target) this.course.drop(record.subject, target);
    return true;
  }

  // The press under way, with the pointer now at x, y.
  private follow(x: number, y: number): DragRecord<S, E> | null {
    const record = this.record;
    if (record) {
      record.x = x;
      record.y = y;
    }
    return record;
  }

  // Ends the drag, if any, without a drop.
  cancel(): void {
    const record = this.record;
    if (!record) return;
    this.record = null;
    this.target = null;
    if (record.active) this.course.ended?.(record.subject, record.x, record.y);
    this.course.releaseCapture(record.element, record.pointerId);
    if (record.active) this.course.show(null, null);
  }
}
