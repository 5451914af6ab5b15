// The flow board: the steps in run order between the start and end terminals, with the drop
// indicator of a request dragged from the tree and the grips that reorder steps.
import { Plus } from "lucide-react";
import type { RefObject } from "react";
import type { MenuItem } from "../../components/menus/actionIcons";
import type { ContextMenuControl } from "../../components/menus/useContextMenu";
import type { Flow, FlowStep } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import type { Collection } from "../../core/workspace";
import { useDragReorder } from "../../request/jsonEditor/useDragReorder";
import type { StepStatus } from "../runState";
import { maxSteps } from "./flowListEdits";
import type { ShownRun } from "./pageProps";
import type { StepPlace } from "./stepEdits";
import { StepNode } from "./StepNode";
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
  const pausedIndex = run?.state.phase === "paused" ? run.state.index : -1;
  const grip = (step: FlowStep) => ({
    onPointerDown: (event: React.PointerEvent<HTMLElement>) => reorder.down(event, step.id, []),
    onPointerMove: reorder.move,
    onPointerUp: reorder.up,
    onPointerCancel: reorder.cancel,
  });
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
              menu={props.menu.bind(stepTitle(step, request), props.stepMenu(step, index))}
              onSelect={() => props.onSelect(step, result !== undefined)}
              onToggle={(change) => props.onToggle(step, change)}
              onMove={(direction) => props.onMove(step, direction)}
              grip={grip(step)}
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
