// The page's handler for requests dragged out of the collection tree: it fills the root's slot,
// shows where the step would go, places it on a drop, and scrolls the board while the pointer is
// near its top or bottom edge.
import { useEffect, useRef, useState, type RefObject } from "react";
import type { RequestDragEvent } from "../../collections/treeDrag";
import { acceptsDrag, boardScrollAt, dropPlaceAt, samePlace, type NodeBox } from "./boardDrop";
import type { RequestDragSlot } from "./pageProps";
import type { StepPlace } from "./stepEdits";

export interface BoardDropOptions {
  slot: RequestDragSlot;
  boardRef: RefObject<HTMLElement | null>;
  active: boolean;
  running: boolean;
  // Steps of the selected flow; null without a selected flow.
  stepCount: number | null;
  onDrop(requestId: string, place: StepPlace): void;
}

function nodeBoxes(board: HTMLElement): NodeBox[] {
  return [...board.querySelectorAll<HTMLElement>("[data-step-id]")].map((node) => {
    const box = node.getBoundingClientRect();
    return { stepId: node.dataset.stepId!, top: box.top, bottom: box.bottom };
  });
}

export function useBoardDrop(options: BoardDropOptions): {
  indicator: StepPlace | null;
  clear(): void;
} {
  const latest = useRef(options);
  latest.current = options;
  const [indicator, setIndicator] = useState<StepPlace | null>(null);
  const remembered = useRef<RequestDragEvent | null>(null);
  const [handle] = useState(() => (event: RequestDragEvent) => {
    const { boardRef, active, running, stepCount, onDrop } = latest.current;
    const board = boardRef.current;
    const accepted = acceptsDrag(event, {
      active,
      running,
      stepCount,
      board: board?.getBoundingClientRect() ?? null,
    });
    if (!accepted || !board) {
      remembered.current = null;
      setIndicator(null);
      return;
    }
    const place = dropPlaceAt(nodeBoxes(board), event.y);
    if (event.phase === "drop") {
      remembered.current = null;
      setIndicator(null);
      onDrop(event.requestId, place);
      return;
    }
    remembered.current = event;
    setIndicator((shown) => (samePlace(shown, place) ? shown : place));
  });

  useEffect(() => {
    const { slot } = options;
    slot.current = handle;
    return () => {
      if (slot.current === handle) slot.current = null;
    };
  }, [options.slot, handle]);

  const clear = () => {
    remembered.current = null;
    setIndicator(null);
  };

  // Shown or hidden, a run starting or ending: the indicator goes.
  useEffect(clear, [options.active, options.running]);

  const shown = indicator !== null;
  useEffect(() => {
    if (!shown) return;
    let frame = 0;
    const scroll = () => {
      const board = latest.current.boardRef.current;
      const event = remembered.current;
      if (board && event) {
        const before = board.scrollTop;
        const step = boardScrollAt(event.y, board.getBoundingClientRect());
        if (step !== 0) board.scrollTop = before + step;
        if (board.scrollTop !== before) handle(event);
      }
      frame = requestAnimationFrame(scroll);
    };
    frame = requestAnimationFrame(scroll);
    return () => cancelAnimationFrame(frame);
  }, [shown, handle]);

  return { indicator, clear };
}
