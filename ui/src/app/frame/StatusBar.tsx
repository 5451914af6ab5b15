import { memo } from "react";
import { translate } from "../../core/i18n";
import { appVersion } from "../../core/product";
import { isDesktop } from "../../core/shell";
import { useLanguage } from "../../hooks/useLanguage";
import { updateStatusText, type UpdateState } from "../../updates/updateStatus";

export const StatusBar = memo(function StatusBar(props: {
  update: UpdateState;
  automaticUpdates: boolean;
  onUpdates(): void;
}) {
  useLanguage();
  return (
    <footer className="statusbar">
      <button type="button" className="update-status text-button" onClick={props.onUpdates}>
        {updateStatusText(props.update, props.automaticUpdates)}
      </button>
      <span>
        <span className="local-dot" aria-hidden="true" />
        {translate(isDesktop() ? "Masaüstü bağlantısı hazır" : "Tarayıcı önizlemesi")}
      </span>
      <span>
        {"Tolvane "}
        {appVersion}
        <span aria-hidden="true"> · </span>
        {translate(" Veriler bu cihazda")}
      </span>
    </footer>
  );
});
