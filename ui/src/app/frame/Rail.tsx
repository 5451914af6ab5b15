import { FolderTree, History, Info, Settings, Workflow } from "lucide-react";
import { memo, type ReactNode } from "react";
import { translate } from "../../core/i18n";
import { appVersion } from "../../core/product";
import { useLanguage } from "../../hooks/useLanguage";
import { BrandMark } from "../../components/brand";
import type { ShowToast } from "../../components/toast/useToast";
import type { Page } from "./shortcuts";

export interface RailProps {
  page: Page;
  flowActive: boolean;
  onCollections(): void;
  onFlows(): void;
  onHistory(): void;
  onSettings(): void;
  toast: ShowToast;
  onPointerEnter(): void;
  onPointerLeave(): void;
}

interface RailButtonProps {
  label: string; // translated: the title and the accessible name
  title?: string; // translated, when the title says more than the name
  active?: boolean;
  pressed?: boolean;
  onClick(): void;
  children: ReactNode;
}

function RailButton({ label, title, active, pressed, onClick, children }: RailButtonProps) {
  return (
    <button
      type="button"
      className={active ? "rail-button active" : "rail-button"}
      title={title ?? label}
      aria-label={label}
      aria-pressed={pressed}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

// Drawn again only when its props change, and with the interface language.
export const Rail = memo(function Rail(props: RailProps) {
  useLanguage();
  const { page, flowActive } = props;
  return (
    <nav
      className="rail"
      onPointerEnter={props.onPointerEnter}
      onPointerLeave={props.onPointerLeave}
    >
      <div className="brand-mark" aria-hidden="true">
        <BrandMark size={29} ink />
      </div>
      <RailButton
        label={translate("Koleksiyonlar")}
        active={page === "requests"}
        onClick={props.onCollections}
      >
        <FolderTree size={18} aria-hidden="true" />
      </RailButton>
      <RailButton
        label={translate("Akışlar")}
        title={translate(flowActive ? "Akış sürüyor veya duraklatıldı" : "Akışlar / Flows")}
        active={page === "flows"}
        pressed={page === "flows"}
        onClick={props.onFlows}
      >
        <Workflow size={18} aria-hidden="true" />
        {flowActive && <span className="flow-rail-dot" aria-hidden="true" />}
      </RailButton>
      <RailButton label={translate("Geçmiş")} active={page === "history"} onClick={props.onHistory}>
        <History size={18} aria-hidden="true" />
      </RailButton>
      <div className="rail-bottom">
        <RailButton
          label={translate("Ayarlar")}
          active={page === "settings"}
          onClick={props.onSettings}
        >
          <Settings size={18} aria-hidden="true" />
        </RailButton>
        <span className="local-dot" title={translate("Yerel çalışma alanı")} />
        <RailButton
          label={translate(
            "Tolvane: yerel API çalışma alanı. HTTP istekleri yalnızca masaüstünde gönderilir.",
          )}
          onClick={() =>
            props.toast("success", "Tolvane {0} · Veriler bu cihazda saklanır", [appVersion])
          }
        >
          <Info size={18} aria-hidden="true" />
        </RailButton>
      </div>
    </nav>
  );
});
