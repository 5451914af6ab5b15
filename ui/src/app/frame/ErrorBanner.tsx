import { memo } from "react";
import { translate } from "../../core/i18n";
import { translateMessage } from "../../core/messageText";
import { useLanguage } from "../../hooks/useLanguage";

// A failure that ends in the system's reason ("Proje okunamadı: Is a directory") has no full stop
// of its own; the sentence that follows it needs one between them.
function endedAsSentence(text: string): string {
  const trimmed = text.trimEnd();
  return /[.!?…]$/u.test(trimmed) ? trimmed : `${trimmed}.`;
}

export const ErrorBanner = memo(function ErrorBanner(props: {
  error: string;
  loadFailed: boolean;
}) {
  useLanguage();
  const { error, loadFailed } = props;
  if (error === "") return null;
  const message = translateMessage(error);
  return (
    <div className="error-banner" role="alert">
      {loadFailed
        ? `${endedAsSentence(message)} ${translate("Otomatik kayıt kapalı; mevcut dosya korunuyor.")}`
        : message}
    </div>
  );
});
