// The pointer drag behind the row handles, wired to the document: pointer capture, the target
// under the pointer, Escape, the window losing focus, and the auto-scroll of the table (or of the
// panel around it) on every frame while a drag is active. Rows mark themselves with
// "data-json-entry" (their entry id) and "data-json-parent" (the parent's entry-id path joined
// with "/").
import { useEffect, useMemo, useRef, useState, type PointerEvent, type RefObject } from "react";
import { PointerDrag } from "../../components/drag/pointerDrag";
import { releasePointer, useDragSession } from "../../components/drag/useDragSession";
import {
  idleReorder,
  reorderCourse,
  reorderTargetAt,
  scrollDirection,
  visibleBand,
  autoScrollStep,
  type ReorderTarget,
  type ReorderView,
} from "./dragReorder";

export type ReorderDrop = (
  parentPath: readonly string[],
  entryId: string,
  target: ReorderTarget,
) => void;

export interface DragReorder {
  // The scrolling element around the table's rows.
  tableRef: RefObject<HTMLDivElement | null>;
  draggingId: string | null;
  target: ReorderTarget | null;
  down(event: PointerEvent<HTMLElement>, entryId: string, parentPath: readonly string[]): void;
  move(event: PointerEvent<HTMLElement>): void;
  up(event: PointerEvent<HTMLElement>): void;
  cancel(event?: PointerEvent<HTMLElement>): void;
}

const enclosingPanel = (table: HTMLElement) =>
  table.parentElement?.closest<HTMLElement>(".request-panel") ?? null;

// Scrolls the table one step, or the panel when the table cannot go that way; true when either
// moved.
function scrollStep(table: HTMLElement, direction: -1 | 1): boolean {
  for (const element of [table, enclosingPanel(table)]) {
    if (!element) continue;
    const before = element.scrollTop;
    element.scrollTop = before + direction * autoScrollStep;
    if (element.scrollTop !== before) return true;
  }
  return false;
}

export function useDragReorder(onDrop: ReorderDrop, enabled: boolean): DragReorder {
  const tableRef = useRef<HTMLDivElement | null>(null);
  const dropRef = useRef(onDrop);
  dropRef.current = onDrop;
  const [view, setView] = useState<ReorderView>(idleReorder);
  const [controller] = useState(
    () =>
      new PointerDrag(
        reorderCourse<HTMLElement>({
          targetAt: (x, y, id, parentKey) =>
            reorderTargetAt(document.elementFromPoint(x, y), tableRef.current, id, parentKey, y),
          show: setView,
          drop: (parentPath, id, target) => dropRef.current(parentPath, id, target),
          releaseCapture: releasePointer,
        }),
      ),
  );

  useEffect(() => {
    if (!enabled) controller.cancel();
  }, [enabled, controller]);

  useDragSession(controller, view.draggingId !== null, () => {
    const table = tableRef.current;
    const pointer = controller.pointer;
    if (!table || !pointer) return;
    const box = table.getBoundingClientRect();
    const panel = enclosingPanel(table)?.getBoundingClientRect() ?? null;
    const band = visibleBand(box, panel, { width: window.innerWidth, height: window.innerHeight });
    const direction = scrollDirection(pointer.x, pointer.y, box, band);
    if (direction !== 0) scrollStep(table, direction);
    controller.retarget();
  });

  const handlers = useMemo(
    () => ({
      down: (event: PointerEvent<HTMLElement>, entryId: string, parentPath: readonly string[]) => {
        if (!enabled || event.button !== 0 || !event.isPrimary) return;
        const handle = event.currentTarget;
        handle.focus({ preventScroll: true });
        handle.setPointerCapture?.(event.pointerId);
        controller.press(
          { entryId, parentPath },
          event.pointerId,
          handle,
          event.clientX,
          event.clientY,
        );
      },
      move: (event: PointerEvent<HTMLElement>) => {
        if (!controller.owns(event.pointerId)) return;
        if (controller.move(event.clientX, event.clientY)) event.preventDefault();
      },
      up: (event: PointerEvent<HTMLElement>) => {
        if (!controller.owns(event.pointerId)) return;
        if (controller.release(event.clientX, event.clientY)) event.preventDefault();
      },
      cancel: (event?: PointerEvent<HTMLElement>) => {
        if (!event || controller.owns(event.pointerId)) controller.cancel();
      },
    }),
    [controller, enabled],
  );

  return { tableRef, draggingId: view.draggingId, target: view.target, ...handlers };
}
