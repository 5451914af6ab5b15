import type { Workspace } from "../../core/workspace";
import type { PaletteItem } from "../palette/paletteItems";
import { chooseEnvironment, setActiveRequest } from "./frameEdits";
import type { ShowToast } from "../../components/toast/useToast";

// A flow chosen in the palette; the key (the time of the choice) makes the same flow chosen twice
// a new focus.
export interface FlowFocus {
  flowId: string;
  key: number;
}

interface PaletteChoiceEffects {
  edit(update: (workspace: Workspace) => Workspace): void;
  show(page: "requests" | "flows"): void;
  flowActive: boolean;
  setFlowFocus(focus: FlowFocus): void;
  toast: ShowToast;
}

// A request opens in the editor; a flow is focused on the Flows page unless a run is active; an
// environment becomes active with its collection's first request.
export function chooseFromPalette(item: PaletteItem, effects: PaletteChoiceEffects): void {
  switch (item.kind) {
    case "request":
      effects.edit((workspace) => setActiveRequest(workspace, item.targetId));
      effects.show("requests");
      return;
    case "flow":
      if (effects.flowActive) effects.toast("failure", "Çalışan akış açık tutuldu.");
      else effects.setFlowFocus({ flowId: item.targetId, key: Date.now() });
      effects.show("flows");
      return;
    case "environment":
      effects.edit((workspace) =>
        chooseEnvironment(workspace, item.collectionId ?? "", item.targetId),
      );
      effects.show("requests");
      return;
  }
}
