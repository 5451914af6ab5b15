import { Link2 } from "lucide-react";
import { useMemo, useState } from "react";
import { AutocompleteInput } from "../components/completion/AutocompleteInput";
import type { ResponseOutput } from "../core/commands";
import { translate } from "../core/i18n";
import type { KeyValueRow } from "../core/workspace";
import { bindableFields, preselectedField, shownValue, type BindableField } from "./bindableFields";
import { draftBinding } from "./bindingDraft";
import { BindingList } from "./BindingList";
import type { ResponseBinding } from "./bindings";
import { bindingSource } from "./bindingSource";
import type { JsonNode } from "./jsonTree";
import "../styles/bindings.css";

export interface BindingEditorProps {
  // The request's last response; none when it was not sent yet or its last send failed.
  response: ResponseOutput | null | undefined;
  bindings: readonly ResponseBinding[];
  // The request's effective variables, whose names the target field suggests.
  variables: readonly KeyValueRow[];
  onChange(bindings: ResponseBinding[]): void;
  // A promise keeps the button disabled until it settles, so a second press adds no second rule.
  onAdd(binding: ResponseBinding): void | Promise<unknown>;
  // A send is running.
  busy: boolean;
}

interface ResponseFields {
  root?: JsonNode;
  fields: BindableField[];
  // The key of the text shown in place of the field selector.
  hint: string | null;
}

function responseFields(response: ResponseOutput | null | undefined): ResponseFields {
  if (!response) {
    const hint = "Önce bu isteği gönderin. Başarılı JSON yanıtındaki alanlar burada listelenecek.";
    return { fields: [], hint };
  }
  const source = bindingSource(response);
  if (!source.ok) return { fields: [], hint: source.message };
  const fields = bindableFields(source.value);
  const none = "Bu JSON yanıtında atanabilecek metin, sayı veya boolean alan bulunamadı.";
  return { root: source.value, fields, hint: fields.length > 0 ? null : none };
}

const footnote =
  "Yalnızca 2xx ve tam JSON yanıtları kullanılır. Alan yoksa, boşsa veya null ise önceki değer korunur. Atama aynı koleksiyondaki isteklerde geçerlidir; ortam seçiliyse o ortama yazılır. Alan seçimi ilk 2.000 değerle sınırlıdır.";

// The body of the binding dialog: the request's bindings, and a new one made from a field of the
// last response.
export function BindingEditor(props: BindingEditorProps) {
  const { response, bindings, busy } = props;
  const { root, fields, hint } = useMemo(() => responseFields(response), [response]);
  // A choice made among other fields (an earlier response) no longer counts.
  const [choice, setChoice] = useState<{ among: BindableField[]; index: number } | null>(null);
  const [name, setName] = useState("token");
  const [secret, setSecret] = useState(true);
  const [message, setMessage] = useState("");
  const [adding, setAdding] = useState(false);
  const index = choice?.among === fields ? choice.index : preselectedField(fields);
  const field = fields[index];
  const suggestions = useMemo(
    () => [...new Set(props.variables.map((row) => row.key).filter((key) => key !== ""))],
    [props.variables],
  );

  const bind = () => {
    const draft = draftBinding({ name, field, secret }, root, bindings);
    if (!draft.ok) return setMessage(draft.message);
    setMessage("");
    const pending = props.onAdd(draft.value);
    if (!(pending instanceof Promise)) return;
    setAdding(true);
    // The handler shows its own failures; here only its end matters.
    void pending.catch(() => {}).finally(() => setAdding(false));
  };

  return (
    <div className="binding-editor">
      <p className="hint">
        {translate(
          "Bir kez bağlayın; bu istek her başarılı JSON yanıtı aldığında değer otomatik güncellensin.",
        )}
      </p>
      <BindingList bindings={bindings} onChange={props.onChange} />
      <h3>{translate("JSON alanından değişken oluştur")}</h3>
      {hint !== null ? (
        <p className="hint binding-source-hint">{translate(hint)}</p>
      ) : (
        <div className="binding-field">
          <label className="form-label">
            {translate("Yanıttaki alan")}
            <select
              aria-label={translate("Yanıttaki JSON alanı")}
              value={index}
              onChange={(event) => setChoice({ among: fields, index: Number(event.target.value) })}
            >
              {fields.map((option, at) => (
                <option key={at} value={at}>
                  {option.label}
                </option>
              ))}
            </select>
          </label>
          <div className="form-label binding-current">
            {translate("Şu anki değer")}
            <code>{field && shownValue(field.value)}</code>
          </div>
        </div>
      )}
      <label className="form-label">
        {translate("Koleksiyon değişkeni")}
        <AutocompleteInput
          aria-label={translate("Hedef değişken adı")}
          placeholder="token"
          value={name}
          suggestions={suggestions}
          onChange={(event) => setName(event.target.value)}
        />
      </label>
      <p className="hint binding-example">
        {translate("Diğer isteklerde:")}{" "}
        <code>{`Authorization: Bearer {{${name.trim() || "token"}}}`}</code>
      </p>
      <label className="check-label">
        <input
          type="checkbox"
          checked={secret}
          onChange={(event) => setSecret(event.target.checked)}
        />
        {translate("Değeri sistem güvenli deposunda sakla")}
      </label>
      <div className="binding-actions">
        <button type="button" className="send" disabled={busy || adding || !field} onClick={bind}>
          <Link2 size={15} aria-hidden="true" />
          {translate(" Bağla ve değeri ata")}
        </button>
      </div>
      {message && (
        <p className="error-banner" role="alert">
          {message}
        </p>
      )}
      <p className="hint">{translate(footnote)}</p>
    </div>
  );
}
