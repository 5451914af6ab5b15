// The list of saved flows with their step and test counts; while a run is active only the
// selected flow stays enabled.
import { Plus } from "lucide-react";
import type { MenuItem } from "../../components/menus/actionIcons";
import type { ContextMenuControl } from "../../components/menus/useContextMenu";
import type { Flow } from "../../core/flowRecords";
import { formatNumber, translate, translateCount } from "../../core/i18n";
import { enabledTestCount, maxFlows } from "./flowListEdits";

export interface FlowListProps {
  flows: readonly Flow[];
  selectedId: string | undefined;
  running: boolean;
  menu: ContextMenuControl;
  flowMenu(flow: Flow): MenuItem[];
  onSelect(id: string): void;
  onNew(): void;
}

export const flowName = (flow: Flow) => flow.name || translate("İsimsiz akış");

export function FlowList(props: FlowListProps) {
  const { flows, running } = props;
  return (
    <aside className="flow-list">
      <div className="flow-list-head">
        <h2>{translate("Kayıtlı akışlar")}</h2>
        <button type="button" disabled={running || flows.length >= maxFlows} onClick={props.onNew}>
          <Plus size={14} aria-hidden="true" />
          {translate("Yeni akış")}
        </button>
      </div>
      {flows.length === 0 ? (
        <p className="flow-hint">
          {translate("Henüz akış yok. Kayıtlı isteklerini bir test senaryosuna dönüştür.")}
        </p>
      ) : (
        <ul>
          {flows.map((flow) => {
            const selected = flow.id === props.selectedId;
            return (
              <li key={flow.id}>
                <button
                  type="button"
                  className={selected ? "flow-entry selected" : "flow-entry"}
                  aria-current={selected ? "true" : undefined}
                  disabled={running && !selected}
                  onClick={() => props.onSelect(flow.id)}
                  {...props.menu.bind(flowName(flow), props.flowMenu(flow))}
                >
                  <span className="flow-entry-name">{flowName(flow)}</span>
                  <span className="flow-entry-counts">
                    {formatNumber(flow.steps.length)} {translateCount("adım ·", flow.steps.length)}{" "}
                    {translate("{0} test", [formatNumber(enabledTestCount(flow.steps))])}
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </aside>
  );
}
