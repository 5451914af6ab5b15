// The pointer drag of request rows, wired to the document: pointer capture, the drop target under
// the pointer, the click after a drag, and the auto-scroll of the tree's scroll container.
import {
  useMemo,
  useRef,
  useState,
  type MouseEvent,
  type PointerEvent,
  type RefObject,
} from "react";
import { PointerDrag } from "../components/drag/pointerDrag";
import { releasePointer, useDragSession } from "../components/drag/useDragSession";
import {
  anchorOf,
  autoScrollStep,
  DragClickGuard,
  dropTargetAt,
  idleDrag,
  requestDragCourse,
  type DragView,
  type RequestDragEvent,
} from "./treeDrag";
import type { MoveAnchor } from "./treeOperations";

export interface RequestDragOptions {
  treeRef: RefObject<HTMLElement | null>;
  onMove(requestId: string, collectionId: string, folder: string, anchor?: MoveAnchor): void;
  onRequestDrag(event: RequestDragEvent): void;
  onStart(): void;
}

export interface RowDragHandlers {
  onPointerDown(event: PointerEvent<HTMLElement>): void;
  onPointerMove(event: PointerEvent<HTMLElement>): void;
  onPointerUp(event: PointerEvent<HTMLElement>): void;
  onPointerCancel(event: PointerEvent<HTMLElement>): void;
  onLostPointerCapture(event: PointerEvent<HTMLElement>): void;
}

// For the tree's own element: a press anywhere in it starts afresh, and the pointer click that
// follows a drag is swallowed before any node sees it.
export interface TreeDragHandlers {
  onPointerDownCapture(event: PointerEvent<HTMLElement>): void;
  onClickCapture(event: MouseEvent<HTMLElement>): void;
}

export interface RequestDrag {
  view: DragView;
  rowHandlers: RowDragHandlers;
  treeHandlers: TreeDragHandlers;
  cancel(): void;
}

function scrollContainer(tree: HTMLElement | null): HTMLElement | null {
  return tree?.closest<HTMLElement>(".collections") ?? null;
}

export function useRequestDrag(options: RequestDragOptions): RequestDrag {
  const latest = useRef(options);
  latest.current = options;
  const [view, setView] = useState<DragView>(idleDrag);
  const [clicks] = useState(() => new DragClickGuard());
  const [controller] = useState(
    () =>
      new PointerDrag(
        requestDragCourse<HTMLElement>(
          {
            targetAt: (x, y, id) =>
              dropTargetAt(document.elementFromPoint(x, y), latest.current.treeRef.current, id, y),
            report: (event) => latest.current.onRequestDrag(event),
            started: () => latest.current.onStart(),
            show: setView,
            move: (id, target) =>
              latest.current.onMove(id, target.collectionId, target.folder, anchorOf(target)),
            releaseCapture: releasePointer,
          },
          clicks,
        ),
      ),
  );
  // The tree going away ends a drag; so does the window losing focus. While a drag is active
  // the tree's scroll container follows the pointer near its edges.
  useDragSession(controller, view.draggingId !== null, () => {
    const container = scrollContainer(latest.current.treeRef.current);
    const pointer = controller.pointer;
    if (!container || !pointer) return;
    const step = autoScrollStep(pointer.x, pointer.y, container.getBoundingClientRect());
    const before = container.scrollTop;
    if (step !== 0) container.scrollTop = before + step;
    if (container.scrollTop !== before) controller.retarget();
  });

  const rowHandlers = useMemo<RowDragHandlers>(
    () => ({
      onPointerDown: (event) => {
        if (event.button !== 0 || !event.isPrimary) return;
        const row = event.currentTarget;
        row.setPointerCapture?.(event.pointerId);
        clicks.forget();
        controller.press(
          row.dataset.requestId!,
          event.pointerId,
          row,
          event.clientX,
          event.clientY,
        );
      },
      onPointerMove: (event) => {
        if (!controller.owns(event.pointerId)) return;
        if (controller.move(event.clientX, event.clientY)) event.preventDefault();
      },
      onPointerUp: (event) => {
        if (!controller.owns(event.pointerId)) return;
        if (controller.release(event.clientX, event.clientY)) event.preventDefault();
      },
      onPointerCancel: (event) => {
        if (controller.owns(event.pointerId)) controller.cancel();
      },
      onLostPointerCapture: (event) => {
        if (controller.owns(event.pointerId)) controller.cancel();
      },
    }),
    [controller],
  );

  const treeHandlers = useMemo<TreeDragHandlers>(
    () => ({
      onPointerDownCapture: () => clicks.forget(),
      onClickCapture: (event) => {
        // The menu belongs to the tree but is drawn elsewhere; its clicks are its own. A click
        // the keyboard produced has no pointer press behind it.
        if (!latest.current.treeRef.current?.contains(event.target as Node)) return;
        if (!clicks.take(event.detail === 0)) return;
        event.preventDefault();
        event.stopPropagation();
      },
    }),
    [clicks],
  );

  return { view, rowHandlers, treeHandlers, cancel: () => controller.cancel() };
}
