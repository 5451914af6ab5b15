import { FilePlus, Plus } from "lucide-react";
import type { ReactNode } from "react";
import { translate } from "../../core/i18n";
import { isDesktop } from "../../core/shell";

export interface ContentAreaProps {
  hidden: boolean;
  historyShown: boolean;
  history: ReactNode;
  requestLayout: ReactNode | null; // null without an active request
  onNewRequest(): void;
}

export function ContentArea(props: ContentAreaProps) {
  return (
    <div id="request-editor" className="workspace-content" hidden={props.hidden}>
      {!isDesktop() && (
        <div className="preview-banner">
          {translate(
            "Tarayıcı önizlemesi · İstek göndermek için Tolvane masaüstü uygulamasını açın.",
          )}
        </div>
      )}
      {props.historyShown ? (
        props.history
      ) : props.requestLayout !== null ? (
        props.requestLayout
      ) : (
        <div className="no-request">
          <FilePlus size={34} aria-hidden="true" />
          <h2>{translate("Yeni bir istek oluştur")}</h2>
          <button type="button" className="send" onClick={props.onNewRequest}>
            <Plus size={15} aria-hidden="true" />
            {translate(" Yeni istek")}
          </button>
        </div>
      )}
    </div>
  );
}
