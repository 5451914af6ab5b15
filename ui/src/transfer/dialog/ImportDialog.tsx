// The import dialog's heading, body and footer, drawn from the dialog model's state; the frame's
// modal host supplies the backdrop, the icon and the close button.
import { FileUp, Link } from "lucide-react";
import type { ReactNode } from "react";
import "../../styles/import.css";
import { translate } from "../../core/i18n";
import { translateMessage } from "../../core/messageText";
import { importButtonText, previewCount } from "./importCounts";
import { hasContent, type ImportDialogModel, type ImportDialogState } from "./importDialogModel";
import { Downloading, ImportFilePanel, ImportUrlPanel, Inspecting } from "./ImportPanels";
import { useImportState } from "./useImportDialog";

interface Props {
  model: ImportDialogModel;
  state: ImportDialogState;
}

const formatTags = ["Postman v2 / v2.1", "OpenAPI 3 / Swagger 2", "HAR", "cURL"];

export function ImportHeading() {
  return (
    <>
      <h2>{translate("İsteklerini yanında getir.")}</h2>
      <p>{translate("Mevcut koleksiyonlarını aktar, Tolvane’de devam et.")}</p>
      <div className="import-formats">
        {formatTags.map((tag) => (
          <span key={tag} className="chip">
            {tag}
          </span>
        ))}
      </div>
    </>
  );
}

function SourceTabs({ model, state }: Props) {
  const tab = (source: "file" | "url", icon: ReactNode, label: string) => (
    <button
      type="button"
      aria-pressed={state.tab === source}
      disabled={state.busy}
      onClick={() => model.selectTab(source)}
    >
      {icon}
      {translate(label)}
    </button>
  );
  return (
    <div className="segmented import-sources">
      {tab("file", <FileUp size={13} aria-hidden="true" />, " Dosya / Metin")}
      {tab("url", <Link size={13} aria-hidden="true" />, " URL’den aktar")}
    </div>
  );
}

function Preview({ preview }: { preview: NonNullable<ImportDialogState["preview"]> }) {
  return (
    <div className="import-preview" aria-live="polite">
      <strong>{preview.collection.name}</strong>
      <span className="hint">
        {previewCount(preview.collection.requests.length)} {translate(preview.format)}
      </span>
      {preview.warnings.length > 0 && (
        <ul>
          {preview.warnings.map((warning) => (
            <li key={warning}>{translateMessage(warning)}</li>
          ))}
        </ul>
      )}
      <p className="hint">
        {translate(
          "Değişkenler ve header’lar hassas değerler içerebilir; aktarım sonrası kontrol edin.",
        )}
      </p>
    </div>
  );
}

export function ImportBody({ model }: { model: ImportDialogModel }) {
  const state = useImportState(model);
  return (
    <div className="modal-body import-dialog">
      <SourceTabs model={model} state={state} />
      {state.tab === "file" ? (
        <ImportFilePanel model={model} state={state} />
      ) : (
        <ImportUrlPanel model={model} state={state} />
      )}
      <p className="hint import-paw-note">
        <strong>Paw / RapidAPI for Mac</strong>
        {translate(
          " · File → Export All Requests → Postman Collection ile JSON dışa aktarın. Özgün .paw dosyası henüz doğrudan okunmuyor.",
        )}
      </p>
      {state.error && (
        <p className="error-banner" role="alert">
          {translateMessage(state.error)}
        </p>
      )}
      {state.preview && <Preview preview={state.preview} />}
    </div>
  );
}

function FooterButton({ model, state }: Props) {
  if (state.preview) {
    return (
      <button
        type="button"
        className="send"
        disabled={state.busy}
        onClick={() => void model.confirm()}
      >
        {importButtonText(state.preview.collection.requests.length)}
      </button>
    );
  }
  if (state.tab === "url") {
    return (
      <button
        type="button"
        className="send"
        disabled={state.busy || state.address.trim() === ""}
        onClick={() => void model.download()}
      >
        {state.busy ? <Downloading /> : translate("URL’yi incele")}
      </button>
    );
  }
  return (
    <button
      type="button"
      className="send"
      disabled={state.busy || !hasContent(state)}
      onClick={() => void model.inspect()}
    >
      {state.busy ? <Inspecting /> : translate("İçeriği incele")}
    </button>
  );
}

export function ImportFooter({ model }: { model: ImportDialogModel }) {
  const state = useImportState(model);
  return (
    <div className="modal-footer">
      <span className="hint">{translate("Hiçbir dosya sunucuya yüklenmez.")}</span>
      <FooterButton model={model} state={state} />
    </div>
  );
}
