import { useLayoutEffect, useRef } from "react";
import { AutocompleteInput } from "../components/completion/AutocompleteInput";
import { useSuggestionList } from "../components/completion/VariableSuggestions";
import { translate } from "../core/i18n";
import { inputChoices, insertReference } from "./dynamicValueDraft";
import { ReferenceField, type DraftFieldsProps } from "./DynamicValueMethodFields";

// The input text of the draft and the "Add input" chooser that writes a reference into it at the
// text cursor, or at the end while the field has had no cursor.
function TemplateField({ draft, edit }: DraftFieldsProps) {
  const suggestions = useSuggestionList();
  const field = useRef<HTMLTextAreaElement | null>(null);
  // Whether the field has had the focus, and so a text cursor of its own.
  const placed = useRef(false);
  const caretAfterInsert = useRef<number | null>(null);

  useLayoutEffect(() => {
    const caret = caretAfterInsert.current;
    if (caret === null || !field.current) return;
    caretAfterInsert.current = null;
    field.current.focus();
    field.current.setSelectionRange(caret, caret);
  });

  const add = (key: string) => {
    const template = draft.template;
    const element = field.current;
    const [start, end] =
      placed.current && element
        ? [element.selectionStart, element.selectionEnd]
        : [template.length, template.length];
    const inserted = insertReference(template, key, start, end);
    caretAfterInsert.current = inserted.caret;
    edit({ template: inserted.text });
  };

  return (
    <>
      <label className="form-label">
        {translate("Birleştirilecek metin")}
        <AutocompleteInput
          multiline
          rows={3}
          ref={field}
          aria-label={translate("Birleştirilecek metin")}
          value={draft.template}
          onChange={(event) => edit({ template: event.target.value })}
          onFocus={() => (placed.current = true)}
        />
      </label>
      <label className="form-label">
        {translate("Girdi ekle")}
        <select
          aria-label={translate("Dinamik girdiye alan ekle")}
          value=""
          onChange={(event) => {
            if (event.target.value !== "") add(event.target.value);
          }}
        >
          <option value="">{translate("Değişken veya istek alanı seç…")}</option>
          {inputChoices(suggestions, draft.name).map((choice) => (
            <option key={choice.key} value={choice.key}>
              {choice.label}
            </option>
          ))}
        </select>
      </label>
    </>
  );
}

const takesTemplate = (draft: DraftFieldsProps["draft"]) =>
  draft.method === "hash" ||
  draft.method === "hmac" ||
  draft.method === "template" ||
  (draft.method === "uuid" && (draft.uuidVersion === 3 || draft.uuidVersion === 5));

// The texts around the generated value and the inputs it is computed from.
export function DynamicValueTextFields(props: DraftFieldsProps) {
  const { draft, edit } = props;
  return (
    <>
      {takesTemplate(draft) && <TemplateField {...props} />}
      <div className="dynamic-pair">
        <ReferenceField
          label={translate("Prefix (ön ek)")}
          value={draft.prefix ?? ""}
          onValue={(prefix) => edit({ prefix })}
        />
        <ReferenceField
          label={translate("Suffix (son ek)")}
          value={draft.suffix ?? ""}
          onValue={(suffix) => edit({ suffix })}
        />
      </div>
      {draft.method === "hmac" && (
        <label className="form-label">
          {translate("HMAC anahtarı")}
          <AutocompleteInput
            type="password"
            aria-label={translate("HMAC anahtarı")}
            placeholder="{{api_secret}}"
            value={draft.key}
            onChange={(event) => edit({ key: event.target.value })}
          />
          <span className="hint">
            {translate("Anahtar için güvenli bir değişken kullanabilirsin.")}
          </span>
        </label>
      )}
    </>
  );
}
