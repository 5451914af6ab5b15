// The Flows page: the flow list beside the selected flow's toolbar, run settings, board and
// inspector. The page stays mounted while hidden, so a run goes on in the background.
import { useEffect, useRef } from "react";
import { useContextMenu } from "../../components/menus/useContextMenu";
import type { Flow, FlowStep } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import { translateMessage } from "../../core/messageText";
import { useLanguage } from "../../hooks/useLanguage";
import "../../styles/flows.css";
import { FlowBoard } from "./FlowBoard";
import { FlowInspector } from "./FlowInspector";
import { FlowList } from "./FlowList";
import { maxFlows } from "./flowListEdits";
import { FlowToolbar } from "./FlowToolbar";
import type { FlowsPageProps } from "./pageProps";
import { flowMenuItems, stepMenuItems, type FlowAction, type StepAction } from "./pageMenus";
import { runBadgeText } from "./runBadge";
import { RunSettings } from "./RunSettings";
import { duplicateStep, moveStep, placeStep, updateStep } from "./stepEdits";
import { requestOf } from "./stepView";
import { useBoardDrop } from "./useBoardDrop";
import { useFlowsPage, type FlowsPageState } from "./useFlowsPage";

function Welcome() {
  return (
    <div className="flow-welcome">
      <h2>{translate("Bir isteğin ötesine geç.")}</h2>
      <p>{translate("Login → veri oluştur → sonucu doğrula.")}</p>
      <p>{translate("İlk akışını ekleyerek başla.")}</p>
    </div>
  );
}

function MessageLine({ page }: { page: FlowsPageState }) {
  if (page.error)
    return (
      <p className="flow-message error" role="alert">
        {translateMessage(page.error)}
      </p>
    );
  const reason = page.run?.state.reason;
  return reason ? (
    <p className="flow-message" role="status">
      {translateMessage(reason)}
    </p>
  ) : null;
}

function UndoLine({ page }: { page: FlowsPageState }) {
  if (page.deleted.length === 0) return null;
  return (
    <p className="flow-message" role="status">
      {translate("Akış silindi.")}{" "}
      <button
        type="button"
        disabled={page.running || page.flows.length >= maxFlows}
        onClick={page.undo}
      >
        {translate("Akışı geri al")}
      </button>
    </p>
  );
}

function flowActions(page: FlowsPageState, props: FlowsPageProps) {
  return (flow: Flow) =>
    flowMenuItems(
      flow,
      {
        running: page.running,
        selected: flow.id === page.flow?.id,
        desktop: props.desktop,
        flowCount: page.flows.length,
      },
      (action: FlowAction) => {
        if (action === "rename") return page.rename(flow.id);
        if (action === "duplicate") return page.duplicate(flow.id);
        if (action === "delete") return page.remove(flow);
        page.select(flow.id);
        if (action === "run" || action === "debug") page.startFlow(flow, action === "debug");
        if (action === "export") page.exportForCli(flow);
      },
    );
}

function stepActions(page: FlowsPageState, props: FlowsPageProps) {
  return (step: FlowStep, index: number) =>
    stepMenuItems(
      step,
      {
        running: page.running,
        index,
        stepCount: page.flow?.steps.length ?? 0,
        canReplay:
          props.onOpenRequest !== undefined && requestOf(page.collections, step) !== undefined,
      },
      (action: StepAction) => {
        const edit = page.edit;
        if (action === "edit" || action === "open") {
          return page.selectStep(step.id, action === "edit" ? "edit" : "result");
        }
        if (action === "replay") return props.onOpenRequest?.(step.requestId);
        if (action === "toggle-enabled")
          return edit((f) => updateStep(f, step.id, { enabled: !step.enabled }));
        if (action === "toggle-breakpoint") {
          return edit((f) => updateStep(f, step.id, { breakpoint: !step.breakpoint }));
        }
        if (action === "move-up" || action === "move-down") {
          return edit((f) => moveStep(f, step.id, action === "move-up" ? "up" : "down"));
        }
        if (action === "delete") return page.removeStep(step.id);
        if (page.running || !page.flow) return;
        page.addStep(duplicateStep(page.flow, step.id));
      },
    );
}

export function FlowsView(props: FlowsPageProps) {
  useLanguage();
  const page = useFlowsPage(props);
  const menu = useContextMenu();
  const boardRef = useRef<HTMLDivElement | null>(null);
  const { flow, running, run } = page;
  const drop = useBoardDrop({
    slot: props.requestDrag,
    boardRef,
    active: props.active,
    running,
    stepCount: flow ? flow.steps.length : null,
    onDrop: page.dropRequest,
  });
  const closeMenu = menu.close;
  useEffect(closeMenu, [props.active, closeMenu]);
  const clearDrop = drop.clear;
  const flowId = flow?.id;
  useEffect(clearDrop, [flowId]);
  const phaseLabel = props.results?.phaseLabel ?? ((phase: string) => phase);
  const RunActions = props.results?.RunActions;
  const RunPanel = props.results?.RunPanel;
  const resultProps = flow && {
    active: props.active,
    flow,
    step: page.step,
    run,
    running,
    onError: page.setError,
    focusTurn: page.focusTurn,
  };
  return (
    <section className="flows-page">
      <FlowList
        flows={page.flows}
        selectedId={flow?.id}
        running={running}
        menu={menu}
        flowMenu={flowActions(page, props)}
        onSelect={page.select}
        onNew={page.newFlow}
      />
      <div className="flow-main">
        {resultProps && (
          <FlowToolbar
            flow={flow}
            running={running}
            flowCount={page.flows.length}
            renameKey={page.renameKey}
            badge={runBadgeText(
              phaseLabel(run?.state.phase ?? "idle"),
              run?.state,
              flow.steps.length,
            )}
            run={{
              phase: run?.state.phase,
              desktop: props.desktop,
              start: (paused) => page.startFlow(flow, paused),
              pause: () => page.session.pause(),
              resume: (single) => page.session.resume(single),
              cancel: () => page.session.cancel(),
            }}
            onName={(name) => page.edit((current) => ({ ...current, name }))}
            onDuplicate={() => page.duplicate(flow.id)}
            onDelete={() => page.remove(flow)}
            onExport={() => page.exportForCli(flow)}
          >
            <RunSettings
              flow={flow}
              collections={page.collections}
              running={running}
              onEdit={page.edit}
            />
            {RunActions && <RunActions {...resultProps} />}
          </FlowToolbar>
        )}
        <MessageLine page={page} />
        <UndoLine page={page} />
        {!props.desktop && (
          <p className="flow-message">
            {translate(
              "Akışları burada hazırlayabilirsin. Gerçek istekleri çalıştırmak için masaüstü uygulamasını aç.",
            )}
          </p>
        )}
        {!flow || !resultProps ? (
          <Welcome />
        ) : (
          <>
            {RunPanel && <RunPanel {...resultProps} />}
            <div className="flow-workbench">
              <FlowBoard
                flow={flow}
                collections={page.collections}
                selectedStepId={page.step?.id}
                run={run}
                running={running}
                active={props.active}
                indicator={drop.indicator}
                boardRef={boardRef}
                menu={menu}
                stepMenu={stepActions(page, props)}
                statusLabel={props.results?.statusLabel ?? ((status) => status)}
                onSelect={(step, hasResult) =>
                  page.selectStep(step.id, hasResult ? "result" : "edit")
                }
                onToggle={(step, change) =>
                  page.edit((f) => updateStep(f, step.id, { [change]: !step[change] }))
                }
                onMove={(step, direction) => page.edit((f) => moveStep(f, step.id, direction))}
                onPlace={(stepId, place) => page.edit((f) => placeStep(f, stepId, place))}
                onAddStep={page.addRequestStep}
              />
              <FlowInspector page={page} props={props} />
            </div>
          </>
        )}
      </div>
      {menu.menu}
    </section>
  );
}
