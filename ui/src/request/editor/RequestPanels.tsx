import { AutocompleteInput } from "../../components/completion/AutocompleteInput";
import { folderPaths } from "../../collections/folderPaths";
import { translate } from "../../core/i18n";
import type { BodyType, Collection, SavedRequest } from "../../core/workspace";
import { FolderField, TimeoutField } from "./DraftFields";
import type { EditorCollection, RequestEditorActions, RequestEditorSlots } from "./editorContract";
import { KeyValueEditor } from "./KeyValueEditor";

export interface PanelProps {
  request: SavedRequest;
  collection: EditorCollection;
  collections: readonly Collection[];
  slots: RequestEditorSlots;
  actions: RequestEditorActions;
}

function PanelLabel({ label, note }: { label: string; note: string }) {
  return (
    <div className="panel-label">
      <span className="form-label">{label}</span>
      <span className="hint">{note}</span>
    </div>
  );
}

export function ParamsPanel({ request, actions }: PanelProps) {
  return (
    <>
      <PanelLabel
        label={translate("Query parametreleri")}
        note={translate("URL’ye otomatik eklenir")}
      />
      <KeyValueEditor rows={request.query} onChange={(query) => actions.edit({ query })} />
    </>
  );
}

export function HeadersPanel({ request, actions }: PanelProps) {
  return (
    <>
      <PanelLabel
        label={translate("Request headers")}
        note={translate("Authorization dahil özel header ekleyebilirsiniz")}
      />
      <KeyValueEditor
        headers
        rows={request.headers}
        onChange={(headers) => actions.edit({ headers })}
      />
    </>
  );
}

const bodyChoices: readonly [BodyType, string, boolean][] = [
  ["none", "Yok", true],
  ["json", "JSON", false],
  ["text", "Metin", true],
  ["form", "Form URL-encoded", false],
  ["multipart", "Multipart", false],
  ["binary", "Dosya", true],
];

// The body kinds share the stored body, parts and file: changing the kind keeps them all.
export function BodyPanel({ request, slots, actions }: PanelProps) {
  const type = request.bodyType;
  return (
    <>
      <div className="segmented body-types" role="group" aria-label={translate("İstek gövdesi")}>
        {bodyChoices.map(([choice, label, translated]) => (
          <button
            key={choice}
            type="button"
            aria-pressed={type === choice}
            className={type === choice ? "active" : undefined}
            onClick={() => actions.edit({ bodyType: choice })}
          >
            {translated ? translate(label) : label}
          </button>
        ))}
      </div>
      {type === "none" && <p className="hint">{translate("Bu istekte gövde gönderilmeyecek.")}</p>}
      {type === "json" && slots.jsonBodyEditor}
      {(type === "multipart" || type === "binary") && slots.uploadPanel}
      {(type === "text" || type === "form") && (
        <AutocompleteInput
          multiline
          className="body-text"
          spellCheck={false}
          aria-label={translate("İstek gövdesi")}
          placeholder={
            type === "form" ? "name=Tolvane&active=true" : translate("İstek gövdesini yazın…")
          }
          value={request.body}
          onChange={(event) => actions.edit({ body: event.target.value })}
        />
      )}
    </>
  );
}

export function ExtractPanel({ slots, actions }: PanelProps) {
  return (
    <>
      <div className="panel-label">
        <span className="form-label">
          {translate("Bu isteğin JSON yanıtından otomatik atamalar")}
        </span>
        <button type="button" className="secondary small" onClick={actions.openExtract}>
          {translate(" Alan bağla")}
        </button>
      </div>
      {slots.bindingList}
    </>
  );
}

export function OrganizePanel({ request, collection, collections, actions }: PanelProps) {
  return (
    <div className="organize-panel">
      <label className="form-label">
        {translate("Koleksiyon")}
        <select
          value={collection.id}
          onChange={(event) => actions.moveToCollection(event.target.value)}
        >
          {collections.map((candidate) => (
            <option key={candidate.id} value={candidate.id}>
              {candidate.name}
            </option>
          ))}
        </select>
      </label>
      <label className="form-label">
        {translate("Klasör")}
        <FolderField
          folder={request.folder}
          suggestions={folderPaths(collection)}
          onCommit={(folder) => actions.edit({ folder })}
        />
      </label>
      <button type="button" className="secondary" onClick={actions.openCollectionSettings}>
        {translate(" Koleksiyon / klasör ayarları")}
      </button>
    </div>
  );
}

export function SettingsPanel({ request, actions }: PanelProps) {
  return (
    <div className="request-settings">
      <label className="form-label">
        {translate("Zaman aşımı")}
        <span className="timeout-field">
          <TimeoutField
            timeout={request.timeout}
            onChange={(timeout) => actions.edit({ timeout })}
          />
          {translate("saniye")}
        </span>
      </label>
      <label className="check-label">
        <input
          type="checkbox"
          checked={request.followRedirects === true}
          onChange={(event) => actions.edit({ followRedirects: event.target.checked })}
        />
        {translate("Aynı sunucudaki yönlendirmeleri izle (en fazla 5)")}
      </label>
      <label className="check-label">
        <input
          type="checkbox"
          checked={request.cookieMode === "session"}
          onChange={(event) =>
            actions.edit({ cookieMode: event.target.checked ? "session" : "off" })
          }
        />
        {translate("Bu koleksiyon ve ortam için cookie oturumunu kullan")}
      </label>
      <button type="button" className="secondary" onClick={actions.resetCookies}>
        {translate("Cookie oturumunu temizle")}
      </button>
      <p className="hint">
        {translate(
          "HTTPS sertifikaları doğrulanır. Başka sunucuya yönlendirmede durulur. Cookie’ler yalnızca bu uygulama oturumunda tutulur.",
        )}
      </p>
      <p className="hint">
        {translate(
          "Yanıt görüntüleme sınırı 5 MB; geçmişte yanıt başına 128 KB, son 500 gönderim tutulur. Özel proxy ayarları bu sürümde yoktur.",
        )}
      </p>
    </div>
  );
}
