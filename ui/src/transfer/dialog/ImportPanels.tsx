// The two sources of the import dialog: a file (chosen or dropped) or pasted text, and a web
// address to download from.
import { LoaderCircle, Upload } from "lucide-react";
import { useLayoutEffect, useRef, useState } from "react";
import { translate } from "../../core/i18n";
import { chosenFile } from "./chosenFile";
import { isTextShown, type ImportDialogModel, type ImportDialogState } from "./importDialogModel";

interface Props {
  model: ImportDialogModel;
  state: ImportDialogState;
}

// A spinner and what the dialog does meanwhile: a download in the URL tab; reading and converting
// the text of the file tab, which downloads nothing.
function Working({ label }: { label: string }) {
  return (
    <>
      <LoaderCircle size={14} className="spin" aria-hidden="true" />
      {translate(label)}
    </>
  );
}

export const Downloading = () => <Working label="İndiriliyor…" />;

export const Inspecting = () => <Working label="İnceleniyor…" />;

const textPlaceholder = "curl https://api.example.com/users\n\nveya Postman / OpenAPI içeriği…";

export function ImportFilePanel({ model, state }: Props) {
  const chooser = useRef<HTMLInputElement>(null);
  const [over, setOver] = useState(false);
  return (
    <div className="import-panel">
      <input
        ref={chooser}
        type="file"
        hidden
        accept=".json,.yaml,.yml,.har,.paw,.txt"
        onChange={(event) => {
          const file = event.currentTarget.files?.[0];
          // Reset, so choosing the same file again loads it again.
          event.currentTarget.value = "";
          if (file) void model.loadFile(chosenFile(file));
        }}
      />
      <button
        type="button"
        className={over ? "import-drop over" : "import-drop"}
        onClick={() => chooser.current?.click()}
        onDragOver={(event) => {
          event.preventDefault();
          setOver(true);
        }}
        onDragLeave={() => setOver(false)}
        onDrop={(event) => {
          event.preventDefault();
          setOver(false);
          const file = event.dataTransfer.files[0];
          if (file) void model.loadFile(chosenFile(file));
        }}
      >
        {state.busy ? (
          <LoaderCircle size={18} className="spin" aria-hidden="true" />
        ) : (
          <Upload size={18} aria-hidden="true" />
        )}
        <strong>{state.fileName || translate("Dosya seç veya buraya bırak")}</strong>
        <span className="hint">{translate("JSON, YAML, HAR · En fazla 20 MB")}</span>
      </button>
      <div className="import-divider">
        <span>{translate("veya metin yapıştır")}</span>
      </div>
      {isTextShown(state) ? (
        <TextBox model={model} text={state.text} />
      ) : (
        <LongText model={model} />
      )}
    </div>
  );
}

// The text box keeps what is typed until the model takes it: a key draws nothing else. A text
// the model gets elsewhere (a file, a download, a successful import) is written into the box.
function TextBox({ model, text }: { model: ImportDialogModel; text: string }) {
  const box = useRef<HTMLTextAreaElement>(null);
  const [initial] = useState(text);
  useLayoutEffect(() => {
    if (box.current && box.current.value !== text) box.current.value = text;
  }, [text]);
  return (
    <textarea
      ref={box}
      aria-label={translate("İçe aktarılacak içerik")}
      spellCheck={false}
      placeholder={translate(textPlaceholder)}
      defaultValue={initial}
      onChange={(event) => model.typeText(event.currentTarget.value)}
    />
  );
}

// In place of the text box for a loaded text too long to show: a note, and a way back to an
// empty box.
function LongText({ model }: { model: ImportDialogModel }) {
  return (
    <div className="import-long-text" role="group" aria-label={translate("İçe aktarılacak içerik")}>
      <span className="hint">
        {translate(
          "Bu metin burada gösterilemeyecek kadar uzun; içe aktarma metnin tamamını okur.",
        )}
      </span>
      <button type="button" className="secondary small" onClick={() => model.editText("")}>
        {translate("Metni temizle")}
      </button>
    </div>
  );
}

export function ImportUrlPanel({ model, state }: Props) {
  return (
    <div className="import-panel">
      <label className="import-url">
        <span>{translate("Koleksiyon veya API tanımının doğrudan adresi")}</span>
        <span className="import-url-row">
          <input
            aria-label={translate("İçe aktarma URL")}
            placeholder="https://example.com/openapi.yaml"
            spellCheck={false}
            value={state.address}
            onChange={(event) => model.editAddress(event.currentTarget.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") void model.download();
            }}
          />
          <button
            type="button"
            className="secondary"
            disabled={state.busy || state.address.trim() === ""}
            onClick={() => void model.download()}
          >
            {state.busy ? <Downloading /> : translate("Getir")}
          </button>
        </span>
      </label>
      <p className="hint">
        {translate(
          "Postman JSON, OpenAPI JSON/YAML veya HAR dosyasının ham (raw) adresini kullanın. İndirme sonrası içeriği önizleyip aktarabilirsiniz.",
        )}
      </p>
      <p className="hint">
        {translate(
          "En fazla 20 MB · 30 saniye · Giriş gerektiren sayfalar desteklenmez. Koleksiyondaki kimlik bilgileri indirmeye eklenmez.",
        )}
      </p>
    </div>
  );
}
