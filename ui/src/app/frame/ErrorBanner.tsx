import { memo } from "react";
import { translate } from "../../core/i18n";
import { translateMessage } from "../../core/messageText";
import { useLanguage } from "../../hooks/useLanguage";

export const ErrorBanner = memo(function ErrorBanner(props: {
  error: string;
  loadFailed: boolean;
}) {
  useLanguage();
  const { error, loadFailed } = props;
  if (error === "") return null;
  return (
    <div className="error-banner" role="alert">
      {translateMessage(error)}
      {loadFailed && ` ${translate("Otomatik kayıt kapalı; mevcut dosya korunuyor.")}`}
    </div>
  );
});
