// The context menus of a flow in the list and of a step on the board.
import type { MenuItem } from "../../components/menus/actionIcons";
import type { Flow, FlowStep } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import { maxFlows, maxSteps } from "./flowListEdits";

export type FlowAction = "open" | "rename" | "run" | "debug" | "duplicate" | "export" | "delete";

export interface FlowMenuContext {
  running: boolean;
  selected: boolean;
  desktop: boolean;
  flowCount: number;
}

export function flowMenuItems(
  flow: Flow,
  context: FlowMenuContext,
  onSelect: (action: FlowAction) => void,
): MenuItem[] {
  const { running } = context;
  const noRun = running || !context.desktop || flow.steps.length === 0;
  const item = (
    action: FlowAction,
    label: string,
    disabled: boolean,
    separator = false,
  ): MenuItem => ({
    action,
    label: translate(label),
    disabled,
    separator,
    onSelect: () => onSelect(action),
  });
  return [
    item("open", "Akışı aç", running && !context.selected),
    item("rename", "Yeniden adlandır", running),
    item("run", "Akışı çalıştır", noRun, true),
    item("debug", "Hata ayıkla", noRun),
    item("duplicate", "Akışı çoğalt", running || context.flowCount >= maxFlows, true),
    item("export", "CLI için dışa aktar", running),
    item("delete", "Akışı sil…", running, true),
  ];
}

export type StepAction =
  | "edit"
  | "open"
  | "replay"
  | "toggle-enabled"
  | "toggle-breakpoint"
  | "duplicate"
  | "move-up"
  | "move-down"
  | "delete";

export interface StepMenuContext {
  running: boolean;
  index: number;
  stepCount: number;
  // Opening the source request is offered and the request exists.
  canReplay: boolean;
}

export function stepMenuItems(
  step: FlowStep,
  context: StepMenuContext,
  onSelect: (action: StepAction) => void,
): MenuItem[] {
  const { running, index, stepCount } = context;
  const item = (
    menuAction: MenuItem["action"],
    action: StepAction,
    label: string,
    disabled: boolean,
    separator = false,
  ): MenuItem => ({
    action: menuAction,
    label: translate(label),
    disabled,
    separator,
    onSelect: () => onSelect(action),
  });
  return [
    item("edit", "edit", "Adım ve testleri düzenle", false),
    item("open", "open", "İstek / yanıtı incele", false),
    item("replay", "replay", "Kaynak isteği aç", !context.canReplay),
    step.enabled
      ? item("disable", "toggle-enabled", "Adımı devre dışı bırak", running, true)
      : item("enable", "toggle-enabled", "Adımı etkinleştir", running, true),
    step.breakpoint
      ? item("clear-breakpoint", "toggle-breakpoint", "Breakpoint’i kaldır", running)
      : item("breakpoint", "toggle-breakpoint", "Breakpoint ekle", running),
    item("duplicate", "duplicate", "Adımı çoğalt", running || stepCount >= maxSteps),
    item("move-up", "move-up", "Yukarı taşı", running || index === 0, true),
    item("move-down", "move-down", "Aşağı taşı", running || index === stepCount - 1),
    item("delete", "delete", "Adımı kaldır", running, true),
  ];
}
