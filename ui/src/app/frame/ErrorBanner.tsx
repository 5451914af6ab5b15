import { translate } from "../../core/i18n";
import { translateMessage } from "../../core/messageText";

export function ErrorBanner({ error, loadFailed }: { error: string; loadFailed: boolean }) {
  if (error === "") return null;
  return (
    <div className="error-banner" role="alert">
      {translateMessage(error)}
      {loadFailed && ` ${translate("Otomatik kayıt kapalı; mevcut dosya korunuyor.")}`}
    </div>
  );
}
