// One step on the flow board: grip, enabled check box, position, breakpoint toggle, method, title,
// its detail line and, once the shown run has reached it, its result. The grip is a glyph rather
// than an icon drawing: a board of a hundred steps renders hundreds of elements fewer.
import { memo, type KeyboardEvent, type PointerEvent } from "react";
import type { ContextMenuBinding } from "../../components/menus/useContextMenu";
import type { FlowStep } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import type { SavedRequest } from "../../core/workspace";
import type { StepResult } from "../runState";
import type { DropEdge } from "./stepEdits";
import { stepDetail, stepPosition, stepTitle } from "./stepView";

export interface StepNodeProps {
  step: FlowStep;
  index: number;
  request: SavedRequest | undefined;
  result: StepResult | undefined;
  resultText: string;
  selected: boolean;
  pausedHere: boolean;
  dropEdge: DropEdge | null;
  dragging: boolean;
  running: boolean;
  menu: ContextMenuBinding;
  onSelect(): void;
  onToggle(change: "enabled" | "breakpoint"): void;
  onMove(direction: "up" | "down"): void;
  grip: {
    onPointerDown(event: PointerEvent<HTMLElement>): void;
    onPointerMove(event: PointerEvent<HTMLElement>): void;
    onPointerUp(event: PointerEvent<HTMLElement>): void;
    onPointerCancel(event: PointerEvent<HTMLElement>): void;
  };
}

function nodeClass(props: StepNodeProps): string {
  const names = ["flow-node"];
  if (props.selected) names.push("selected");
  if (!props.step.enabled) names.push("disabled");
  if (props.result) names.push(`status-${props.result.status}`);
  if (props.pausedHere) names.push("paused-here");
  if (props.dropEdge) names.push(`drop-${props.dropEdge}`);
  if (props.dragging) names.push("dragging");
  return names.join(" ");
}

function StepNodeView(props: StepNodeProps) {
  const { step, index, request, result, running } = props;
  const position = index + 1;
  const onGripKey = (event: KeyboardEvent<HTMLElement>) => {
    if (!event.altKey || (event.key !== "ArrowUp" && event.key !== "ArrowDown")) return;
    event.preventDefault();
    event.stopPropagation();
    props.onMove(event.key === "ArrowUp" ? "up" : "down");
  };
  const response = result?.response as { status?: unknown; elapsedMs?: unknown } | undefined;
  return (
    <li
      className={nodeClass(props)}
      data-step-id={step.id}
      data-json-entry={step.id}
      data-json-parent=""
      tabIndex={0}
      aria-label={translate("Adım {0}", [position])}
      aria-current={props.selected ? "step" : undefined}
      onClick={props.onSelect}
      {...props.menu}
    >
      <button
        type="button"
        className="flow-grip"
        title={translate("Sürükleyerek sırala · Alt+↑/↓")}
        aria-label={translate("Adım {0} taşı", [position])}
        disabled={running}
        onKeyDown={onGripKey}
        onClick={(event) => event.stopPropagation()}
        {...props.grip}
      >
        <span aria-hidden="true">⋮⋮</span>
      </button>
      <input
        type="checkbox"
        checked={step.enabled}
        disabled={running}
        aria-label={translate("Adım {0} etkin", [position])}
        onClick={(event) => event.stopPropagation()}
        onChange={() => props.onToggle("enabled")}
      />
      <span className="flow-node-position">{stepPosition(index)}</span>
      <button
        type="button"
        className={step.breakpoint ? "flow-breakpoint on" : "flow-breakpoint"}
        title={translate("İstekten önce dur")}
        aria-label={translate("Adım {0} breakpoint", [position])}
        aria-pressed={step.breakpoint}
        disabled={running}
        onClick={(event) => {
          event.stopPropagation();
          props.onToggle("breakpoint");
        }}
      >
        ●
      </button>
      <span className="flow-node-method">{request?.method ?? "?"}</span>
      <span className="flow-node-body">
        <strong className="flow-node-title">{stepTitle(step, request)}</strong>
        <span className={request ? "flow-node-detail" : "flow-node-detail missing"}>
          {stepDetail(step, request)}
        </span>
        {result && (
          <span className="flow-node-result">
            {props.resultText}
            {response && ` · ${String(response.status)} · ${String(response.elapsedMs)} ms`}
          </span>
        )}
      </span>
    </li>
  );
}

// What the node shows of its result.
const shownResult = (result: StepResult | undefined) => {
  const response = result?.response as { status?: unknown; elapsedMs?: unknown } | undefined;
  return (
    result &&
    `${result.status}\u0000${String(response?.status)}\u0000${String(response?.elapsedMs)}`
  );
};

// A run reports every change with fresh copies of all results: a node is drawn again only when
// what it shows changed. Its handlers are given the same from one drawing to the next.
function sameNode(before: StepNodeProps, after: StepNodeProps): boolean {
  for (const key of Object.keys(after) as (keyof StepNodeProps)[]) {
    if (key !== "result" && before[key] !== after[key]) return false;
  }
  return shownResult(before.result) === shownResult(after.result);
}

export const StepNode = memo(StepNodeView, sameNode);
