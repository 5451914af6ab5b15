// The inspector beside the board: the selected step's editor, or its result from the result side.
import { translate } from "../../core/i18n";
import { useStableHandlers } from "../../hooks/useStableHandlers";
import type { Assertion, FlowStep } from "../../core/flowRecords";
import type { FlowsPageProps } from "./pageProps";
import { StepEditor } from "./StepEditor";
import { addTest, removeTest, updateStep, updateTest } from "./stepEdits";
import type { FlowsPageState, InspectorTab } from "./useFlowsPage";

const tabs: [InspectorTab, string][] = [
  ["edit", "Adım ve testler"],
  ["result", "İstek / Yanıt"],
];

export function FlowInspector({ page, props }: { page: FlowsPageState; props: FlowsPageProps }) {
  const { flow, step, edit } = page;
  const stepId = step?.id ?? "";
  // The step editor's handlers keep their identity, so a key in one field draws only what shows it.
  const on = useStableHandlers({
    onChange: (change: Partial<FlowStep>) => edit((current) => updateStep(current, stepId, change)),
    onTest: (testId: string, change: (assertion: Assertion) => Assertion) =>
      edit((current) => updateTest(current, stepId, testId, change)),
    onAddTest: () => edit((current) => addTest(current, stepId)),
    onRemoveTest: (testId: string) => edit((current) => removeTest(current, stepId, testId)),
    onRemove: () => page.removeStep(stepId),
  });
  if (!flow) return null;
  if (!step) {
    return (
      <aside className="flow-inspector">
        <p className="flow-hint">{translate("İlk adımını bağla.")}</p>
      </aside>
    );
  }
  const ResultTab = props.results?.ResultTab;
  return (
    <aside className="flow-inspector">
      <div className="flow-tabs" role="tablist">
        {tabs.map(([tab, label]) => (
          <button
            key={tab}
            type="button"
            role="tab"
            aria-selected={page.tab === tab}
            onClick={() => page.setTab(tab)}
          >
            {translate(label)}
          </button>
        ))}
      </div>
      {page.tab === "edit" ? (
        <StepEditor step={step} collections={page.collections} running={page.running} {...on} />
      ) : (
        ResultTab && (
          <ResultTab
            active={props.active}
            flow={flow}
            step={step}
            run={page.run}
            running={page.running}
            onError={page.setError}
          />
        )
      )}
    </aside>
  );
}
