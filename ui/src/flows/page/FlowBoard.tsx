// The flow board: the steps in run order between the start and end terminals, with the drop
// indicator of a request dragged from the tree and the grips that reorder steps.
import { Plus } from "lucide-react";
import { useEffect, useRef, type RefObject } from "react";
import type { MenuItem } from "../../components/menus/actionIcons";
import type { ContextMenuBinding, ContextMenuControl } from "../../components/menus/useContextMenu";
import type { Flow, FlowStep } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import type { Collection } from "../../core/workspace";
import { useDragReorder, type DragReorder } from "../../request/jsonEditor/useDragReorder";
import type { StepResult, StepStatus } from "../runState";
import { maxSteps } from "./flowListEdits";
import type { ShownRun } from "./pageProps";
import type { StepPlace } from "./stepEdits";
import { StepNode, type StepNodeProps } from "./StepNode";
import { requestOf, stepTitle } from "./stepView";

export interface FlowBoardProps {
  flow: Flow;
  collections: readonly Collection[];
  selectedStepId: string | undefined;
  run: ShownRun | null;
  running: boolean;
  active: boolean;
  indicator: StepPlace | null;
  boardRef: RefObject<HTMLDivElement | null>;
  menu: ContextMenuControl;
  stepMenu(step: FlowStep, index: number): MenuItem[];
  statusLabel(status: StepStatus): string;
  onSelect(step: FlowStep, hasResult: boolean): void;
  onToggle(step: FlowStep, change: "enabled" | "breakpoint"): void;
  onMove(step: FlowStep, direction: "up" | "down"): void;
  onPlace(stepId: string, place: StepPlace): void;
  onAddStep(): void;
}

interface StepHandlers {
  title: string;
  menu: ContextMenuBinding;
  onSelect(): void;
  onToggle(change: "enabled" | "breakpoint"): void;
  onMove(direction: "up" | "down"): void;
  grip: StepNodeProps["grip"];
}

// Each step node's handlers, the same from one drawing to the next (so a node whose step and
// result did not change is not drawn again), acting on the board's latest props.
function useStepHandlers(
  props: FlowBoardProps,
  reorder: DragReorder,
  results: ReadonlyMap<string, StepResult>,
) {
  const latest = useRef({ props, reorder, results });
  latest.current = { props, reorder, results };
  const made = useRef(new Map<string, StepHandlers>());
  const kept = new Map<string, StepHandlers>();
  const handlersOf = (step: FlowStep, title: string): StepHandlers => {
    const previous = made.current.get(step.id);
    if (previous?.title === title) {
      kept.set(step.id, previous);
      return previous;
    }
    const id = step.id;
    const now = () => {
      const { steps } = latest.current.props.flow;
      const index = steps.findIndex((candidate) => candidate.id === id);
      return { step: steps[index], index };
    };
    const handlers: StepHandlers = {
      title,
      menu: latest.current.props.menu.bind(title, () => {
        const { step: current, index } = now();
        return latest.current.props.stepMenu(current, index);
      }),
      onSelect: () => latest.current.props.onSelect(now().step, latest.current.results.has(id)),
      onToggle: (change) => latest.current.props.onToggle(now().step, change),
      onMove: (direction) => latest.current.props.onMove(now().step, direction),
      grip: {
        onPointerDown: (event) => latest.current.reorder.down(event, id, []),
        onPointerMove: (event) => latest.current.reorder.move(event),
        onPointerUp: (event) => latest.current.reorder.up(event),
        onPointerCancel: (event) => latest.current.reorder.cancel(event),
      },
    };
    kept.set(step.id, handlers);
    return handlers;
  };
  // Handlers of steps gone from the flow are let go once the board is drawn.
  useEffect(() => {
    made.current = kept;
  });
  return handlersOf;
}

export function FlowBoard(props: FlowBoardProps) {
  const { flow, run, running, indicator } = props;
  const reorder = useDragReorder(
    (_parent, stepId, target) =>
      props.onPlace(stepId, { stepId: target.entryId, edge: target.edge }),
    props.active && !running,
  );
  const setBoard = (element: HTMLDivElement | null) => {
    props.boardRef.current = element;
    reorder.tableRef.current = element;
  };
  const results = new Map(run?.state.results.map((result) => [result.stepId, result]));
  const handlersOf = useStepHandlers(props, reorder, results);
  const pausedIndex = run?.state.phase === "paused" ? run.state.index : -1;
  const dropEdgeOf = (step: FlowStep) => {
    if (reorder.target?.entryId === step.id) return reorder.target.edge;
    return indicator?.stepId === step.id ? indicator.edge : null;
  };
  return (
    <div className="flow-board" ref={setBoard} role="region" aria-label={translate("Akış panosu")}>
      <div className="flow-terminal">{translate("BAŞLANGIÇ")}</div>
      <ol className="flow-steps">
        {flow.steps.map((step, index) => {
          const request = requestOf(props.collections, step);
          const result = results.get(step.id);
          const { menu, onSelect, onToggle, onMove, grip } = handlersOf(
            step,
            stepTitle(step, request),
          );
          return (
            <StepNode
              key={step.id}
              step={step}
              index={index}
              request={request}
              result={result}
              resultText={result ? props.statusLabel(result.status) : ""}
              selected={step.id === props.selectedStepId}
              pausedHere={index === pausedIndex}
              dropEdge={dropEdgeOf(step)}
              dragging={reorder.draggingId === step.id}
              running={running}
              menu={menu}
              onSelect={onSelect}
              onToggle={onToggle}
              onMove={onMove}
              grip={grip}
            />
          );
        })}
      </ol>
      <div className={indicator?.stepId === null ? "flow-board-end drop-end" : "flow-board-end"}>
        <button
          type="button"
          className="flow-add-step"
          disabled={running || flow.steps.length >= maxSteps}
          onClick={props.onAddStep}
        >
          <Plus size={14} aria-hidden="true" />
          {translate("İstek adımı ekle")}
        </button>
        <p className="flow-hint">{translate("Soldaki istekleri panoya sürükleyebilirsin.")}</p>
      </div>
      <div className="flow-terminal">{translate("BİTİŞ")}</div>
    </div>
  );
}
