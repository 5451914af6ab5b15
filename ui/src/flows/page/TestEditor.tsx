// One test of a step: enabled, name, target, operator, path and expected value.
import { Trash2 } from "lucide-react";
import { memo } from "react";
import { AutocompleteInput } from "../../components/completion/AutocompleteInput";
import {
  assertionOperators,
  type Assertion,
  type AssertionOperator,
  type AssertionTarget,
} from "../../core/flowRecords";
import { translate } from "../../core/i18n";
import { useLanguage } from "../../hooks/useLanguage";
import { cutAtCodePoint } from "../../core/textCut";
import { assertionOperatorLabels, assertionTargetLabels } from "../flowModel";
import { maxExpectedLength, maxPathLength, withTarget } from "./stepEdits";

export interface TestEditorProps {
  assertion: Assertion;
  position: number;
  // The step editor's handlers, the same for every test and every drawing: each takes the test's
  // id.
  onChange(testId: string, change: (assertion: Assertion) => Assertion): void;
  onRemove(testId: string): void;
}

const targets = Object.keys(assertionTargetLabels) as AssertionTarget[];
const jsonSamples = '"ok", 100, true, {"id": 1}';

const targetLabel = (target: AssertionTarget) => translate(assertionTargetLabels[target]);

function expectedPlaceholder({ target, operator }: Assertion): string | undefined {
  if (target === "json") {
    return operator === "type" ? "string, number, boolean, object, array, null" : jsonSamples;
  }
  return target === "status" ? translate("200 veya 2xx") : undefined;
}

// Drawn again only when its own props change, and with the interface language.
export const TestEditor = memo(function TestEditor(props: TestEditorProps) {
  useLanguage();
  const { assertion, position } = props;
  const onChange = (change: (current: Assertion) => Assertion) =>
    props.onChange(assertion.id, change);
  const set = (change: Partial<Assertion>) => onChange((current) => ({ ...current, ...change }));
  const hasPath = assertion.target === "header" || assertion.target === "json";
  const hasExpected = assertion.operator !== "exists" && assertion.operator !== "notExists";
  const expectedLabel =
    translate("Beklenen") +
    (assertion.target === "json" && assertion.operator !== "type"
      ? translate(" (JSON değeri)")
      : "");
  return (
    <div className="flow-test">
      <div className="flow-test-head">
        <input
          type="checkbox"
          checked={assertion.enabled}
          aria-label={translate("Test {0} etkin", [position])}
          onChange={(event) => set({ enabled: event.target.checked })}
        />
        <input
          value={assertion.name}
          maxLength={200}
          placeholder={translate("Test adı")}
          aria-label={translate("Test {0} adı", [position])}
          onChange={(event) => set({ name: cutAtCodePoint(event.target.value, 200) })}
        />
        <button
          type="button"
          className="icon-button"
          aria-label={translate("Test {0} sil", [position])}
          onClick={() => props.onRemove(assertion.id)}
        >
          <Trash2 size={14} aria-hidden="true" />
        </button>
      </div>
      <label>
        {translate("Kontrol")}
        <select
          value={assertion.target}
          aria-label={translate("Test {0} kontrolü", [position])}
          onChange={(event) =>
            onChange((current) => withTarget(current, event.target.value as AssertionTarget))
          }
        >
          {targets.map((target) => (
            <option key={target} value={target}>
              {targetLabel(target)}
            </option>
          ))}
        </select>
      </label>
      <label>
        {translate("Koşul")}
        <select
          value={assertion.operator}
          aria-label={translate("Test {0} koşulu", [position])}
          onChange={(event) => set({ operator: event.target.value as AssertionOperator })}
        >
          {assertionOperators[assertion.target].map((operator) => (
            <option key={operator} value={operator}>
              {translate(assertionOperatorLabels[operator])}
            </option>
          ))}
        </select>
      </label>
      {hasPath && (
        <label>
          {assertion.target === "header"
            ? translate("Header adı")
            : translate("JSON Pointer (boş = kök)")}
          <AutocompleteInput
            headers={assertion.target === "header"}
            value={assertion.path}
            maxLength={maxPathLength}
            placeholder={assertion.target === "header" ? "Content-Type" : "/data/id"}
            aria-label={translate(
              assertion.target === "header" ? "Test {0} header adı" : "Test {0} JSON yolu",
              [position],
            )}
            onChange={(event) => set({ path: cutAtCodePoint(event.target.value, maxPathLength) })}
          />
        </label>
      )}
      {hasExpected && (
        <label>
          {expectedLabel}
          <AutocompleteInput
            value={assertion.expected}
            maxLength={maxExpectedLength}
            placeholder={expectedPlaceholder(assertion)}
            aria-label={translate("Test {0} beklenen değeri", [position])}
            onChange={(event) =>
              set({ expected: cutAtCodePoint(event.target.value, maxExpectedLength) })
            }
          />
        </label>
      )}
    </div>
  );
});
