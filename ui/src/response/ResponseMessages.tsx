import { translate } from "../core/i18n";
import { translateMessage } from "../core/messageText";
import type { BindingReport } from "./responseRecord";

// The lines between the heading and the body: the history warning and the bindings' outcome.
export function ResponseMessages({
  historyWarning,
  report,
}: {
  historyWarning: string | undefined;
  report: BindingReport | null;
}) {
  const updates = report?.updates ?? [];
  const warnings = report?.warnings ?? [];
  return (
    <>
      {historyWarning !== undefined && (
        <div className="warning-banner">
          {translate("Yanıt alındı; geçmiş kaydedilemedi:")} {translateMessage(historyWarning)}
        </div>
      )}
      {updates.length > 0 && (
        <div className="response-bound">
          {translate(" Güncellendi:")}{" "}
          {updates.map((update) => `{{${update.variable}}}`).join(", ")}
        </div>
      )}
      {warnings.length > 0 && (
        <div className="warning-banner">{warnings.map((line) => translate(line)).join(" ")}</div>
      )}
    </>
  );
}

// What the pane shows before the first response of a request.
export function ResponseEmptyState() {
  return (
    <div className="response-empty">
      <h3>{translate("Bir istekle başlar.")}</h3>
      <p>
        {translate("Adresini gir, isteğini gönder.")}
        <br />
        {translate("Yanıtın tüm detayları burada görünsün.")}
      </p>
      <p className="response-empty-keys">
        <kbd>Ctrl+Enter</kbd> {translate("ile hızlıca gönder")}
      </p>
    </div>
  );
}
