import { FileDown, FileIcon } from "lucide-react";
import { useState } from "react";
import { saveBinaryFile } from "../core/commands";
import { translate, uiLocale } from "../core/i18n";
import { translateMessage } from "../core/messageText";
import { failureMessage } from "../core/workspaceStore";
import { useLanguage } from "../hooks/useLanguage";
import "../styles/response.css";
import {
  binaryNote,
  canSaveBytes,
  groupedSize,
  previewAddress,
  shownContentType,
} from "./binaryFacts";
import { responseFileName } from "./fileName";
import type { ViewedResponse } from "./responseRecord";

// A body that is not text: its name, type and size, an image preview when the browser can show
// it, and saving its bytes when they are all at hand.
export function BinaryResponseView({ response }: { response: ViewedResponse }) {
  useLanguage();
  const [error, setError] = useState("");
  const name = responseFileName(response);
  const address = previewAddress(response);
  const note = binaryNote(response);
  const save = async () => {
    setError("");
    try {
      await saveBinaryFile(response, name);
    } catch (failure) {
      setError(failureMessage(failure));
    }
  };
  return (
    <div className="binary-response">
      <div className="binary-facts">
        <FileIcon size={22} aria-hidden="true" />
        <div>
          <strong className="binary-name">{name}</strong>
          <div className="hint">
            {shownContentType(response)}
            {" · "}
            {groupedSize(response.size, uiLocale())}
            {translate(" bayt")}
          </div>
        </div>
      </div>
      {address !== null && (
        <img className="binary-preview" src={address} alt={translate("Yanıt görseli")} />
      )}
      <button
        type="button"
        className="secondary"
        disabled={!canSaveBytes(response)}
        onClick={() => void save()}
      >
        <FileDown size={15} aria-hidden="true" />
        {translate("Dosyayı kaydet")}
      </button>
      {error !== "" && (
        <p className="binary-error" role="alert">
          {translateMessage(error)}
        </p>
      )}
      {note !== null && <p className="hint">{translate(note)}</p>}
    </div>
  );
}
