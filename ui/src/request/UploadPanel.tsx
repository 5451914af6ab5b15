import { FileUp, Plus, Trash2 } from "lucide-react";
import { useRef } from "react";
import { AutocompleteInput } from "../components/completion/AutocompleteInput";
import { pickUpload, type PickedFile } from "../core/commands";
import { translate } from "../core/i18n";
import type { SavedRequest, UploadRow } from "../core/workspace";
import { failureMessage } from "../core/workspaceStore";
import "../styles/upload.css";
import {
  editPart,
  newPart,
  pickPartFile,
  removePart,
  retypePart,
  type PartPatch,
  type PartType,
} from "./uploadParts";

export type RequestFields = Partial<Pick<SavedRequest, "filePath" | "fileName" | "multipart">>;

export interface UploadPanelProps {
  request: SavedRequest;
  onChange(fields: RequestFields): void;
  onError(text: string): void;
  // The file dialog; the native pick command unless a test gives another.
  pick?: () => Promise<PickedFile | null>;
}

// The file body and the multipart parts of a request. A cancelled dialog changes nothing; a
// failed one goes to the error callback.
export function UploadPanel({ request, onChange, onError, pick = pickUpload }: UploadPanelProps) {
  // The request as last rendered: a pick answers after a wait and edits the parts as they are then.
  const latest = useRef(request);
  latest.current = request;
  const parts = () => latest.current.multipart ?? [];

  const choose = async (use: (file: PickedFile) => RequestFields) => {
    let file: PickedFile | null;
    try {
      file = await pick();
    } catch (error) {
      onError(failureMessage(error));
      return;
    }
    if (file !== null) onChange(use(file));
  };

  if (request.bodyType === "binary") {
    return (
      <BinaryFile
        fileName={request.fileName}
        onPick={() => choose((file) => ({ filePath: file.path, fileName: file.filename }))}
      />
    );
  }
  if (request.bodyType !== "multipart") return null;
  return (
    <div className="upload-panel">
      {parts().map((part) => (
        <PartRow
          key={part.id}
          part={part}
          onEdit={(patch) => onChange({ multipart: editPart(parts(), part.id, patch) })}
          onType={(type) => onChange({ multipart: retypePart(parts(), part.id, type) })}
          onPick={() => choose((file) => ({ multipart: pickPartFile(parts(), part.id, file) }))}
          onRemove={() => onChange({ multipart: removePart(parts(), part.id) })}
        />
      ))}
      <button
        type="button"
        className="secondary"
        onClick={() => onChange({ multipart: [...parts(), newPart()] })}
      >
        <Plus size={14} aria-hidden="true" />
        {translate(" Form alanı ekle")}
      </button>
      <p className="hint">
        {translate(
          "Content-Type ve multipart boundary otomatik oluşturulur. Toplam dosya boyutu en fazla 20 MB.",
        )}
      </p>
    </div>
  );
}

function BinaryFile({ fileName, onPick }: { fileName?: string; onPick(): void }) {
  return (
    <div className="upload-panel">
      <div className="upload-file">
        <button type="button" className="secondary" onClick={onPick}>
          <FileUp size={14} aria-hidden="true" />
          {translate(" Dosya seç")}
        </button>
        <span className="upload-file-name">{fileName || translate("Dosya seçilmedi")}</span>
      </div>
      <p className="hint">
        {translate(
          "Dosya ham gövde olarak gönderilir. En fazla 20 MB. Uygulama yeniden açıldığında dosya erişimi için tekrar seçilmelidir.",
        )}
      </p>
    </div>
  );
}

interface PartRowProps {
  part: UploadRow;
  onEdit(patch: PartPatch): void;
  onType(type: PartType): void;
  onPick(): void;
  onRemove(): void;
}

function PartRow({ part, onEdit, onType, onPick, onRemove }: PartRowProps) {
  return (
    <div className="upload-part">
      <input
        type="checkbox"
        aria-label={translate("Form alanı etkin")}
        checked={part.enabled}
        onChange={(event) => onEdit({ enabled: event.target.checked })}
      />
      <AutocompleteInput
        aria-label={translate("Form alanı adı")}
        placeholder={translate("Anahtar")}
        value={part.key}
        onChange={(event) => onEdit({ key: event.target.value })}
      />
      <select
        aria-label={translate("Form alanı türü")}
        value={part.type}
        onChange={(event) => onType(event.target.value as PartType)}
      >
        <option value="text">{translate("Metin")}</option>
        <option value="file">{translate("Dosya")}</option>
      </select>
      {part.type === "file" ? (
        <button type="button" className="secondary upload-part-file" onClick={onPick}>
          {part.filename || translate("Dosya seç")}
        </button>
      ) : (
        <AutocompleteInput
          aria-label={translate("Form alanı değeri")}
          placeholder={translate("Değer")}
          value={part.value}
          onChange={(event) => onEdit({ value: event.target.value })}
        />
      )}
      <button
        type="button"
        className="icon subtle"
        title={translate("Form alanını kaldır")}
        aria-label={translate("Form alanını kaldır")}
        onClick={onRemove}
      >
        <Trash2 size={15} aria-hidden="true" />
      </button>
    </div>
  );
}
