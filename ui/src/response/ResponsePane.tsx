import { memo, useMemo } from "react";
import type { ShowToast } from "../components/toast/useToast";
import { saveBinaryFile, saveTextFile, type ResponseOutput } from "../core/commands";
import { translate } from "../core/i18n";
import { useLanguage } from "../hooks/useLanguage";
import "../styles/response.css";
import { BinaryResponseView } from "./BinaryResponseView";
import { CodeViewer } from "./CodeViewer";
import { displayText, exceedsDisplay } from "./displayText";
import {
  copiedToast,
  copyRefusedToast,
  copyText,
  saveResponse,
  systemClipboard,
} from "./responseActions";
import { ResponseHeading } from "./ResponseHeading";
import { ResponseEmptyState, ResponseMessages } from "./ResponseMessages";
import { viewedResponse, type BindingReport, type ViewedResponse } from "./responseRecord";
import { RequestErrorCard } from "./RequestErrorCard";
import { ResponseToolbar } from "./ResponseToolbar";
import type { ResponseViewState } from "./viewState";

export interface ResponsePaneProps {
  // The active request's kept response, or null.
  response: ResponseOutput | null;
  // Its last error text as the send gave it, untranslated; empty for none.
  error: string;
  bindingReport: BindingReport | null;
  // A send of this request runs.
  busy: boolean;
  // Any send runs (binding waits for it).
  anySending: boolean;
  viewState: ResponseViewState;
  onViewState(next: ResponseViewState): void;
  // Opens the binding dialog for the kept response.
  onBind(): void;
  toast: ShowToast;
}

const truncatedWarning = "Yanıt 5 MB sınırında kesildi; gösterilen gövde tam değil.";
const displayCutWarning =
  "Performans için ilk 1.000.000 karakter / 50.000 satır gösteriliyor. Kopyalama ve kaydetme, alınan gövdenin tamamını kullanır.";

function HeaderList({ headers }: { headers: ViewedResponse["headers"] }) {
  return (
    <dl className="response-headers">
      {headers.map(([name, value], index) => (
        <div key={index}>
          <dt>{name}</dt>
          <dd>
            <code>{value}</code>
          </dd>
        </div>
      ))}
    </dl>
  );
}

// The last response of the active request (or its error): heading, messages, and the body or
// headers in the view the root keeps. Drawn again only when its props change, and with the
// interface language.
export const ResponsePane = memo(function ResponsePane(props: ResponsePaneProps) {
  useLanguage();
  const { viewState } = props;
  const response = useMemo(() => viewedResponse(props.response), [props.response]);
  const body = response === null || response.binary ? null : response.body;
  const text = useMemo(() => displayText(body, viewState.view), [body, viewState.view]);

  const save = () =>
    response &&
    void saveResponse(
      response,
      { saveText: saveTextFile, saveBinary: saveBinaryFile },
      props.toast,
    );
  const copy = async () => {
    if (await copyText(text, systemClipboard())) props.toast("success", copiedToast);
    else props.toast("failure", copyRefusedToast);
  };
  const onBody = viewState.tab === "body";

  return (
    <div className="response-pane">
      <ResponseHeading response={response} busy={props.busy} onSave={save} />
      <RequestErrorCard error={props.error} />
      <ResponseMessages historyWarning={response?.historyWarning} report={props.bindingReport} />
      {response === null ? (
        <ResponseEmptyState />
      ) : (
        <>
          <ResponseToolbar
            state={viewState}
            headerCount={response.headers.length}
            canBind={!props.anySending && props.error === "" && !response.binary}
            onChange={props.onViewState}
            onBind={props.onBind}
            onCopy={() => void copy()}
          />
          {response.truncated && (
            <div className="warning-banner">{translate(truncatedWarning)}</div>
          )}
          {onBody && exceedsDisplay(text) && (
            <div className="warning-banner">{translate(displayCutWarning)}</div>
          )}
          <div className="response-body">
            {!onBody ? (
              <HeaderList headers={response.headers} />
            ) : response.binary ? (
              <BinaryResponseView response={response} />
            ) : (
              <CodeViewer text={text} search={viewState.search} />
            )}
          </div>
        </>
      )}
    </div>
  );
});
