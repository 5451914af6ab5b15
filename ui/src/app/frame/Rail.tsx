import { FolderTree, History, Info, Settings, Workflow } from "lucide-react";
import { translate } from "../../core/i18n";
import { appVersion } from "../../core/product";
import { BrandMark } from "../brand";
import type { ShowToast } from "./useToast";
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

function railClass(active: boolean): string {
  return active ? "rail-button active" : "rail-button";
}

export function Rail(props: RailProps) {
  const { page, flowActive } = props;
  return (
    <nav
      className="rail"
      aria-label={translate("Uygulama")}
      onPointerEnter={props.onPointerEnter}
      onPointerLeave={props.onPointerLeave}
    >
      <div className="brand-mark" aria-hidden="true">
        <BrandMark size={29} ink />
      </div>
      <button
        type="button"
        className={railClass(page === "requests")}
        title={translate("Koleksiyonlar")}
        aria-label={translate("Koleksiyonlar")}
        onClick={props.onCollections}
      >
        <FolderTree size={18} aria-hidden="true" />
      </button>
      <button
        type="button"
        className={railClass(page === "flows")}
        aria-label={translate("Akışlar")}
        aria-pressed={page === "flows"}
        title={translate(flowActive ? "Akış sürüyor veya duraklatıldı" : "Akışlar / Flows")}
        onClick={props.onFlows}
      >
        <Workflow size={18} aria-hidden="true" />
        {flowActive && <span className="flow-rail-dot" aria-hidden="true" />}
      </button>
      <button
        type="button"
        className={railClass(page === "history")}
        title={translate("Geçmiş")}
        aria-label={translate("Geçmiş")}
        onClick={props.onHistory}
      >
        <History size={18} aria-hidden="true" />
      </button>
      <div className="rail-bottom">
        <button
          type="button"
          className={railClass(page === "settings")}
          title={translate("Ayarlar")}
          aria-label={translate("Ayarlar")}
          onClick={props.onSettings}
        >
          <Settings size={18} aria-hidden="true" />
        </button>
        <span className="local-dot" title={translate("Yerel çalışma alanı")} />
        <button
          type="button"
          className="rail-button"
          title={translate(
            "Tolvane: yerel API çalışma alanı. HTTP istekleri yalnızca masaüstünde gönderilir.",
          )}
          aria-label={translate(
            "Tolvane: yerel API çalışma alanı. HTTP istekleri yalnızca masaüstünde gönderilir.",
          )}
          onClick={() => props.toast("Tolvane {0} · Veriler bu cihazda saklanır", [appVersion])}
        >
          <Info size={18} aria-hidden="true" />
        </button>
      </div>
    </nav>
  );
}
