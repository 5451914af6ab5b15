// The sidebar card that offers new users the import, until they dismiss it for good.
import { ArrowRight, Download, X } from "lucide-react";
import "../../styles/import.css";
import { translate } from "../../core/i18n";

export function ImportHint(props: { onOpen(): void; onDismiss(): void }) {
  return (
    <div className="import-hint">
      <button type="button" className="import-card" onClick={props.onOpen}>
        <Download size={16} aria-hidden="true" />
        <span>
          <strong>{translate("Kaldığın yerden devam et")}</strong>
          <span>{translate("Postman, OpenAPI veya cURL aktar")}</span>
        </span>
        <ArrowRight size={14} aria-hidden="true" />
      </button>
      <button
        type="button"
        className="icon import-hint-close"
        aria-label={translate("İçe aktarma ipucunu bir daha gösterme")}
        title={translate("Bir daha gösterme")}
        onClick={props.onDismiss}
      >
        <X size={12} aria-hidden="true" />
      </button>
    </div>
  );
}
