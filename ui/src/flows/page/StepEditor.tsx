// The inspector's edit tab: the step's name, its saved request, its delay and its tests. The whole
// editor is disabled while a run is active.
import { Plus, Trash2 } from "lucide-react";
import { memo, useMemo } from "react";
import { NumberField } from "../../components/NumberField";
import type { Assertion, FlowStep } from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import { useLanguage } from "../../hooks/useLanguage";
import type { Collection } from "../../core/workspace";
import { maxTests } from "./flowListEdits";
import { TestEditor } from "./TestEditor";
import { choiceIds, choiceValue, requestGroups } from "./stepView";
import { cutName, delayFromText, maxDelayMs } from "./stepEdits";

export interface StepEditorProps {
  step: FlowStep;
  collections: readonly Collection[];
  running: boolean;
  onChange(change: Partial<FlowStep>): void;
  onTest(testId: string, change: (assertion: Assertion) => Assertion): void;
  onAddTest(): void;
  onRemoveTest(testId: string): void;
  onRemove(): void;
}

// Drawn again only when its props change (the inspector hands it handlers that keep their
// identity), and with the interface language.
export const StepEditor = memo(function StepEditor(props: StepEditorProps) {
  useLanguage();
  const { step, onChange } = props;
  const groups = useMemo(() => requestGroups(props.collections), [props.collections]);
  return (
    <fieldset className="flow-step-editor" disabled={props.running}>
      <label>
        {translate("Adım adı")}
        <input
          value={step.name}
          maxLength={200}
          placeholder={translate("İstek adını kullan")}
          onChange={(event) => onChange({ name: cutName(event.target.value) })}
        />
      </label>
      <label>
        {translate("Kayıtlı istek")}
        <select
          aria-label={translate("Akış adımı isteği")}
          value={choiceValue(step.collectionId, step.requestId)}
          onChange={(event) => onChange(choiceIds(event.target.value))}
        >
          <option value="">{translate("İstek seçin…")}</option>
          {groups.map((group, index) => (
            <optgroup key={index} label={group.label}>
              {group.choices.map((choice) => (
                <option key={choice.value} value={choice.value}>
                  {choice.label}
                </option>
              ))}
            </optgroup>
          ))}
        </select>
      </label>
      <label>
        {translate("İstekten önce bekle (ms)")}
        <NumberField
          min={0}
          max={maxDelayMs}
          step={1}
          aria-label={translate("Adım gecikmesi")}
          value={step.delayMs}
          fromText={delayFromText}
          onChange={(delayMs) => onChange({ delayMs })}
        />
      </label>
      <p className="flow-hint">
        {translate(
          "Response → değişken atamaları sonraki adımlara uygulanır. Her koleksiyonun çalıştırma başladığında seçili olan ortamı kullanılır. Breakpoint isteği göndermeden önce durur.",
        )}
      </p>
      <p className="flow-hint">
        {translate("Beklentilerde önceki adımlardan gelen değerler için")}{" "}
        <code>{"{{user_id}}"}</code>
        {translate(" gibi değişkenler kullanılabilir.")}
      </p>
      <div className="flow-tests-head">
        <h3>{translate("Yanıt beklentileri")}</h3>
        <button
          type="button"
          disabled={step.assertions.length >= maxTests}
          onClick={props.onAddTest}
        >
          <Plus size={14} aria-hidden="true" />
          {translate("Test ekle")}
        </button>
      </div>
      {step.assertions.map((assertion, index) => (
        <TestEditor
          key={assertion.id}
          assertion={assertion}
          position={index + 1}
          onChange={props.onTest}
          onRemove={props.onRemoveTest}
        />
      ))}
      <button type="button" className="flow-remove-step destructive" onClick={props.onRemove}>
        <Trash2 size={14} aria-hidden="true" />
        {translate(" Adımı kaldır")}
      </button>
    </fieldset>
  );
});
