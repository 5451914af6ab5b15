import { LoaderCircle, Save } from "lucide-react";
import { translate } from "../core/i18n";
import { isBadStatus, kilobytes } from "./displayText";
import type { ViewedResponse } from "./responseRecord";

export interface ResponseHeadingProps {
  response: ViewedResponse | null;
  busy: boolean;
  onSave(): void;
}

// "RESPONSE" with the status, time and size of the kept response, the waiting mark while a send
// of the request runs, and the save button.
export function ResponseHeading({ response, busy, onSave }: ResponseHeadingProps) {
  return (
    <div className="response-heading">
      <span className="section-label">{translate("YANIT")}</span>
      {response && (
        <>
          <span className={isBadStatus(response.status) ? "status bad" : "status"}>
            {response.status} {response.statusText}
          </span>
          <span className="response-meta">{`${response.elapsedMs} ms`}</span>
          <span className="response-meta">
            {kilobytes(response.size)}
            {response.truncated && translate(" (kısmi)")}
          </span>
        </>
      )}
      {busy && (
        <span className="response-waiting">
          <LoaderCircle className="spin" size={14} aria-hidden="true" />
          {translate("Bekleniyor…")}
        </span>
      )}
      {response && (
        <button
          type="button"
          className="icon subtle response-save"
          title={translate("Yanıtı kaydet")}
          aria-label={translate("Yanıtı kaydet")}
          onClick={onSave}
        >
          <Save size={15} aria-hidden="true" />
        </button>
      )}
    </div>
  );
}
