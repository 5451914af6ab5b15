// The pointer drag of request rows, wired to the document: pointer capture, the drop target under
// the pointer, Escape and the window losing focus, and the auto-scroll of the tree's scroll
// container on every frame while a drag is active.
import {
  useEffect,
  useMemo,
  useRef,
  useState,
  type MouseEvent,
  type PointerEvent,
  type RefObject,
} from "react";
import { useDraft } from "../hooks/useDraft";
import {
  anchorOf,
  autoScrollStep,
  dropTargetAt,
  idleDrag,
  RequestDragController,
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
  const [controller] = useState(
    () =>
      new RequestDragController<HTMLElement>({
        targetAt: (x, y, id) =>
          dropTargetAt(document.elementFromPoint(x, y), latest.current.treeRef.current, id, y),
        report: (event) => latest.current.onRequestDrag(event),
        started: () => latest.current.onStart(),
        show: setView,
        move: (id, target) =>
          latest.current.onMove(id, target.collectionId, target.folder, anchorOf(target)),
        releaseCapture: (element, pointerId) => {
          if (element.hasPointerCapture?.(pointerId)) element.releasePointerCapture(pointerId);
        },
      }),
  );
  const active = view.draggingId !== null;
  useDraft(active);

  // The tree going away ends a drag; so does the window losing focus.
  useEffect(() => {
    const reset = () => controller.reset();
    window.addEventListener("blur", reset);
    return () => {
      window.removeEventListener("blur", reset);
      reset();
    };
  }, [controller]);

  useEffect(() => {
    if (!active) return;
    // Taken before anything else sees it: Escape only cancels the drag.
    const escape = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopImmediatePropagation();
      controller.reset();
    };
    let frame = 0;
    const scroll = () => {
      const container = scrollContainer(latest.current.treeRef.current);
      const pointer = controller.pointer;
      if (container && pointer) {
        const step = autoScrollStep(pointer.x, pointer.y, container.getBoundingClientRect());
        const before = container.scrollTop;
        if (step !== 0) container.scrollTop = before + step;
        if (container.scrollTop !== before) controller.retarget();
      }
      frame = requestAnimationFrame(scroll);
    };
    frame = requestAnimationFrame(scroll);
    window.addEventListener("keydown", escape, true);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener("keydown", escape, true);
    };
  }, [active, controller]);

  const rowHandlers = useMemo<RowDragHandlers>(
    () => ({
      onPointerDown: (event) => {
        if (event.button !== 0 || !event.isPrimary) return;
        const row = event.currentTarget;
        row.setPointerCapture?.(event.pointerId);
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
        if (controller.moveTo(event.clientX, event.clientY)) event.preventDefault();
      },
      onPointerUp: (event) => {
        if (!controller.owns(event.pointerId)) return;
        if (controller.release(event.clientX, event.clientY)) event.preventDefault();
      },
      onPointerCancel: (event) => {
        if (controller.owns(event.pointerId)) controller.reset();
      },
      onLostPointerCapture: (event) => {
        if (controller.owns(event.pointerId)) controller.reset();
      },
    }),
    [controller],
  );

  const treeHandlers = useMemo<TreeDragHandlers>(
    () => ({
      onPointerDownCapture: () => controller.forgetDrag(),
      onClickCapture: (event) => {
        // The menu belongs to the tree but is drawn elsewhere; its clicks are its own. A click
        // the keyboard produced has no pointer press behind it.
        if (!latest.current.treeRef.current?.contains(event.target as Node)) return;
        if (!controller.takeClick(event.detail === 0)) return;
        event.preventDefault();
        event.stopPropagation();
      },
    }),
    [controller],
  );

  return { view, rowHandlers, treeHandlers, cancel: () => controller.reset() };
}
