// The editor of a JSON request body, in a text view and a table view. It writes the body text and
// the selection of fields left out of the send together, as functional updates of the request.
import "../../styles/jsonEditor.css";
import { Braces, Redo2, Table2, Undo2, WandSparkles } from "lucide-react";
import { AutocompleteInput } from "../../components/completion/AutocompleteInput";
import { translate } from "../../core/i18n";
import type { JsonBodySelection } from "../../core/workspace";
import { useDraft } from "../../hooks/useDraft";
import {
  formatBody,
  redoStep,
  setFolded,
  showTable,
  showText,
  typeText,
  undoStep,
  type JsonBodyValue,
} from "./editorState";
import { JsonTable } from "./JsonTable";
import { useJsonBodyEditor, type JsonBodyUpdate } from "./useJsonBodyEditor";

export interface JsonBodyEditorProps {
  // The request's body text and its selection of fields left out of the send.
  body: string;
  selection?: JsonBodySelection;
  // Receives every change as an update of the request's latest body and selection.
  onChange(update: JsonBodyUpdate): void;
  // Opens the dynamic values for a string field of the table: the field's text, and the callback
  // that replaces it with a reference. Without it string fields have no dynamic-value button.
  onDynamicValue?: (text: string, insert: (reference: string) => void) => void;
}

const placeholder = '{\n  "name": "Tolvane"\n}';

const hasDisabledFields = (selection?: JsonBodySelection) =>
  Array.isArray(selection?.disabled) && selection.disabled.length > 0;

export function JsonBodyEditor({ body, selection, onChange, onDynamicValue }: JsonBodyEditorProps) {
  const editor = useJsonBodyEditor(body, onChange);
  const { state, run } = editor;
  const table = state.view === "table" && state.tree !== null;
  useDraft(state.invalid);

  return (
    <div className="json-body-editor">
      <div className="json-editor-bar">
        <div className="json-view-switch" role="group" aria-label={translate("JSON görünümü")}>
          <button type="button" aria-pressed={!table} onClick={() => run(showText)}>
            <Braces size={14} aria-hidden="true" />
            {translate(" Metin")}
          </button>
          <button
            type="button"
            aria-pressed={table}
            onClick={() => run((current) => showTable(current, body, selection))}
          >
            <Table2 size={14} aria-hidden="true" />
            {translate(" Tablo / Ağaç")}
          </button>
        </div>
        {table && (
          <>
            <button type="button" disabled={state.undo.length === 0} onClick={() => run(undoStep)}>
              <Undo2 size={14} aria-hidden="true" />
              {translate("Geri al")}
            </button>
            <button type="button" disabled={state.redo.length === 0} onClick={() => run(redoStep)}>
              <Redo2 size={14} aria-hidden="true" />
              {translate("Yinele")}
            </button>
          </>
        )}
        <button
          type="button"
          disabled={table && state.invalid}
          onClick={() => run((current) => formatBody(current, body, selection))}
        >
          <WandSparkles size={14} aria-hidden="true" />
          {translate("Biçimlendir")}
        </button>
      </div>
      {state.error && (
        <p className="json-editor-error" role="alert">
          {state.error}
        </p>
      )}
      {table ? (
        <>
          <p className="json-editor-hint">
            {translate(
              "Hücreleri düzenle · Enter: sonraki hücre · Shift+Enter: yeni satır · + ile ekle · Tutamaçtan sürükleyerek sırala (Alt+↑/↓). İşaretsiz alanlar silinmez, gönderime dahil edilmez.",
            )}
          </p>
          <JsonTable
            state={{ ...state, tree: state.tree! }}
            editor={editor}
            onFold={(key, folded) => run((current) => ({ state: setFolded(current, key, folded) }))}
            onDynamicValue={onDynamicValue}
          />
        </>
      ) : (
        <>
          {hasDisabledFields(selection) && (
            <p className="json-editor-hint">
              {translate(
                "Gönderime kapalı alanlar metinde saklanır; isteğe dahil edilmez. Seçimleri Tablo / Ağaç görünümünden değiştirebilirsin.",
              )}
            </p>
          )}
          <AutocompleteInput
            multiline
            className="json-text"
            aria-label={translate("İstek gövdesi")}
            placeholder={placeholder}
            value={body}
            onChange={(event) => run((current) => typeText(current, event.currentTarget.value))}
          />
        </>
      )}
    </div>
  );
}

export type { JsonBodyUpdate, JsonBodyValue };
