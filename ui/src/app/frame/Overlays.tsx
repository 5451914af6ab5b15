import { Loader2, X } from "lucide-react";
import { translate } from "../../core/i18n";
import { updateStatusText, type UpdateState } from "../../updates/updateStatus";

export function LoadingScreen() {
  return (
    <div className="page-loading" role="status">
      <Loader2 className="spin" size={18} aria-hidden="true" />
      {translate(" Çalışma alanı açılıyor…")}
    </div>
  );
}

// While an update is being applied the whole window is covered.
export function UpdateOverlay({ update }: { update: UpdateState }) {
  return (
    <div className="update-overlay" role="status">
      <Loader2 className="spin" size={28} aria-hidden="true" />
      <h2>{updateStatusText(update)}</h2>
      <p>{translate("Çalışma alanın korunuyor. Uygulama otomatik yeniden açılacak.")}</p>
    </div>
  );
}

export function DeleteUndoBar(props: { count: number; onUndo(): void; onDismiss(): void }) {
  if (props.count === 0) return null;
  return (
    <div className="delete-undo" role="status">
      <span>{translate("Öğe silindi.")}</span>
      <button type="button" className="text-button" onClick={props.onUndo}>
        {translate("Geri al")}
        {props.count > 1 && ` (${props.count})`}
      </button>
      <button
        type="button"
        className="icon subtle"
        aria-label={translate("Geri al bildirimini kapat")}
        onClick={props.onDismiss}
      >
        <X size={14} aria-hidden="true" />
      </button>
    </div>
  );
}

export function TreeWorking() {
  return (
    <div className="tree-working" role="status">
      <Loader2 className="spin" size={14} aria-hidden="true" />
      {translate(" Kopya hazırlanıyor…")}
    </div>
  );
}
