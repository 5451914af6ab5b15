// The result tab of the inspector: the selected step's status, error and warnings, its tests,
// and the outgoing request and incoming response, masked unless the user reveals them.
import { Check, Eye, EyeOff, X } from "lucide-react";
import { useMemo } from "react";
import { translate } from "../../core/i18n";
import { translateMessage } from "../../core/messageText";
import { useLanguage } from "../../hooks/useLanguage";
import { CodeViewer } from "../../response/CodeViewer";
import "../../styles/flowResults.css";
import type { StepResult } from "../runState";
import { InspectionRedaction } from "./inspectionRedaction";
import { stepStatusLine } from "./runSummary";

export interface StepResultTabProps {
  // The shown run's result for the selected step, if it has one.
  result: StepResult | undefined;
  // The Flows page is the page shown; nothing is masked while it is hidden.
  shown: boolean;
  reveal: boolean;
  onRevealChange(reveal: boolean): void;
}

const noResult =
  "Akışı çalıştırınca bu adımın giden isteği, yanıtı ve test sonuçları burada görünür. Hata ayıklama ile başlamadan önce duraklatabilirsin.";
const inspectionHint =
  "Giden istek çözümlenmiş değerleri gösterir. Dosyalar içerikleri yerine yollarıyla temsil edilir. Büyük gövdeler incelemede 256 KB ile sınırlıdır; testler tam yanıt üzerinde çalışır.";

function TestList({ result }: { result: StepResult }) {
  return (
    <ul className="flow-test-results">
      {result.tests.map((test) => (
        <li key={test.id} className={test.passed ? "passed" : "failed"}>
          {test.passed ? (
            <Check size={14} aria-label={translate("Başarılı")} />
          ) : (
            <X size={14} aria-label={translate("Başarısız")} />
          )}
          <span className="flow-test-name">{test.name}</span>
          <span className="flow-test-message">{test.message}</span>
        </li>
      ))}
    </ul>
  );
}

export function StepResultTab({ result, shown, reveal, onRevealChange }: StepResultTabProps) {
  const language = useLanguage();
  const shownTexts = useMemo(
    () => (shown && result ? InspectionRedaction(result, reveal) : undefined),
    // The texts hold translated words, so a change of language computes them again.
    [shown, result, reveal, language],
  );
  if (!result || !shownTexts) return <p className="flow-result-empty">{translate(noResult)}</p>;
  const errors = [shownTexts.error, ...shownTexts.warnings].filter((text) => text !== "");
  return (
    <div className="flow-result">
      <div className={`flow-result-status ${result.status}`}>{stepStatusLine(result)}</div>
      {errors.map((text, index) => (
        <p key={index} className="flow-result-error">
          {translateMessage(text)}
        </p>
      ))}
      <TestList result={result} />
      <button
        type="button"
        className="secondary small"
        aria-pressed={reveal}
        onClick={() => onRevealChange(!reveal)}
      >
        {reveal ? <EyeOff size={14} aria-hidden="true" /> : <Eye size={14} aria-hidden="true" />}
        {translate(reveal ? "Hassas değerleri gizle" : "Hassas değerleri göster")}
      </button>
      <p className="flow-result-hint">{translate(inspectionHint)}</p>
      <h4>{translate("Giden istek")}</h4>
      <CodeViewer text={shownTexts.request} />
      <h4>{translate("Gelen yanıt")}</h4>
      <CodeViewer text={shownTexts.response} />
    </div>
  );
}
