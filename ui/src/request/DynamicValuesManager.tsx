import "../styles/dynamicValues.css";
import { Eye, EyeOff, Plus, Trash2 } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { dynamicMethods, type DynamicMethod, type DynamicValue } from "../core/dynamicValueRecord";
import { translate } from "../core/i18n";
import { translateMessage } from "../core/messageText";
import { useDraft } from "../hooks/useDraft";
import {
  dynamicMethodLabel,
  entrySummary,
  failureMessage,
  newDynamicValue,
  openingDraft,
  validatedList,
  withMethod,
} from "./dynamicValueDraft";
import { DynamicValueMethodFields } from "./DynamicValueMethodFields";
import { DynamicValueTextFields } from "./DynamicValueTextFields";

export interface DynamicValuesManagerProps {
  // The request's list; absent counts as empty.
  dynamicValues: readonly DynamicValue[] | undefined;
  // Replaces the request's whole list.
  onChange(list: DynamicValue[]): void;
  // Resolves {{dynamic.<name>}} once over a copy of the request holding `list`.
  preview(list: DynamicValue[], name: string): Promise<string>;
  // Checks one value, throwing the message of its first fault.
  validate(value: DynamicValue): void;
  // Present when opened from a field: receives the reference that becomes the field's text.
  onInsert?(reference: string): void;
  onClose(): void;
  // The text of the field the dialog was opened from.
  initialReference?: string;
}

export function DynamicValuesHeading() {
  return (
    <>
      <h2>{translate("Dinamik değerler")}</h2>
      <p>
        {translate(
          "İmza, rastgele kimlik veya diğer alanlardan dinamik metin oluştur. Her gönderimden hemen önce güncel değerlerle hesaplanır.",
        )}
      </p>
    </>
  );
}

// Creates, edits, previews, deletes and inserts the dynamic values of one request. Saved changes
// go to the request at once; an unsaved draft is dropped on close.
export function DynamicValuesManager(props: DynamicValuesManagerProps) {
  const list = props.dynamicValues ?? [];
  const [draft, setDraft] = useState(() => openingDraft(list, props.initialReference));
  const [dirty, setDirty] = useState(false);
  const [shown, setShown] = useState<string | null>(null);
  const [revealed, setRevealed] = useState(false);
  const [previewing, setPreviewing] = useState(false);
  const [error, setError] = useState("");
  // A preview shows its result only while its number is still the latest.
  const sequence = useRef(0);
  const root = useRef<HTMLDivElement>(null);
  const saved = list.some((value) => value.id === draft.id);
  useDraft(dirty || previewing);

  useEffect(() => {
    root.current
      ?.querySelector<HTMLElement>(
        "input:not(:disabled), select:not(:disabled), textarea:not(:disabled)",
      )
      ?.focus();
    return () => {
      sequence.current += 1;
    };
  }, []);

  const select = (value: DynamicValue, changed: boolean) => {
    sequence.current += 1;
    setDraft(value);
    setDirty(changed);
    setShown(null);
    setRevealed(false);
    setPreviewing(false);
    setError("");
  };
  const edit = (patch: Partial<DynamicValue>) => select({ ...draft, ...patch }, true);

  const runPreview = async () => {
    const current = ++sequence.current;
    setError("");
    setShown(null);
    setRevealed(false);
    setPreviewing(true);
    try {
      const value = await props.preview(validatedList(list, draft, props.validate), draft.name);
      if (current === sequence.current) setShown(value);
    } catch (failure) {
      if (current === sequence.current) setError(failureMessage(failure, "Değer hesaplanamadı."));
    } finally {
      if (current === sequence.current) setPreviewing(false);
    }
  };

  const save = () => {
    try {
      props.onChange(validatedList(list, draft, props.validate));
    } catch (failure) {
      setError(failureMessage(failure, "Değer kaydedilemedi."));
      return;
    }
    setDirty(false);
    setError("");
    if (props.onInsert) {
      props.onInsert(`{{dynamic.${draft.name}}}`);
      props.onClose();
    }
  };

  const remove = () => {
    props.onChange(list.filter((value) => value.id !== draft.id));
    select(newDynamicValue(), false);
  };

  return (
    <div className="dynamic-values" ref={root}>
      <div className="dynamic-list" role="list" aria-label={translate("Dinamik değer listesi")}>
        <button type="button" onClick={() => select(newDynamicValue(), false)}>
          <Plus size={14} aria-hidden="true" />
          {translate(" Yeni değer")}
        </button>
        {list.map((value) => (
          <button
            type="button"
            role="listitem"
            key={value.id}
            aria-current={value.id === draft.id ? "true" : undefined}
            className={value.id === draft.id ? "selected" : undefined}
            onClick={() => select(value, false)}
          >
            <strong>{value.name}</strong>
            <span>{entrySummary(value)}</span>
          </button>
        ))}
        {list.length === 0 && (
          <p className="hint">
            {translate("Bu isteğe ait dinamik değerleri burada yönetebilirsin.")}
          </p>
        )}
      </div>
      <div className="dynamic-form">
        <div className="dynamic-pair">
          <label className="form-label">
            {translate("Ad")}
            <input
              aria-label={translate("Dinamik değer adı")}
              value={draft.name}
              readOnly={saved}
              onChange={(event) => edit({ name: event.target.value })}
            />
          </label>
          <label className="form-label">
            {translate("Yöntem")}
            <select
              aria-label={translate("Yöntem")}
              value={draft.method}
              onChange={(event) =>
                select(withMethod(draft, event.target.value as DynamicMethod), true)
              }
            >
              {dynamicMethods.map((method) => (
                <option key={method} value={method}>
                  {dynamicMethodLabel(method)}
                </option>
              ))}
            </select>
          </label>
        </div>
        <DynamicValueMethodFields draft={draft} edit={edit} />
        <DynamicValueTextFields draft={draft} edit={edit} />
        <p className="hint">
          {translate(
            "Prefix/suffix değişkenleri destekler. Aynı dinamik değer bir istekte tek kez hesaplanır; sonraki gönderimde yeniden üretilir. Gövde yolları kayıtlı alanları okur; kapalı alanın kendisi gönderilmez.",
          )}
        </p>
        <label className="check-label">
          <input
            type="checkbox"
            checked={draft.enabled}
            onChange={(event) => edit({ enabled: event.target.checked })}
          />
          {translate("Bu dinamik değeri etkinleştir")}
        </label>
        <div className="dynamic-preview">
          <button type="button" disabled={previewing || !draft.enabled} onClick={runPreview}>
            {translate("Önizle")}
          </button>
          <code>{`{{dynamic.${draft.name || translate("ad")}}}`}</code>
          <input
            readOnly
            type={revealed ? "text" : "password"}
            aria-label={translate("Hesaplanan dinamik değer")}
            value={shown ?? ""}
          />
          <button
            type="button"
            className="icon subtle"
            title={translate(revealed ? "Sonucu gizle" : "Sonucu göster")}
            aria-label={translate(revealed ? "Sonucu gizle" : "Sonucu göster")}
            onClick={() => setRevealed(!revealed)}
          >
            {revealed ? (
              <EyeOff size={14} aria-hidden="true" />
            ) : (
              <Eye size={14} aria-hidden="true" />
            )}
          </button>
        </div>
        {error !== "" && (
          <div className="error-banner" role="alert">
            {translateMessage(error)}
          </div>
        )}
        <div className="dynamic-actions">
          {saved && (
            <button type="button" className="danger-button" onClick={remove}>
              <Trash2 size={14} aria-hidden="true" />
              {translate(" Sil")}
            </button>
          )}
          <button type="button" className="send" disabled={previewing} onClick={save}>
            {translate(props.onInsert ? "Kaydet ve alana ekle" : "Kaydet")}
          </button>
        </div>
      </div>
    </div>
  );
}
