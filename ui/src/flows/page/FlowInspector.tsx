// The inspector beside the board: the selected step's editor, or its result from the result side.
import { translate } from "../../core/i18n";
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
        <StepEditor
          step={step}
          collections={page.collections}
          running={page.running}
          onChange={(change) => edit((current) => updateStep(current, step.id, change))}
          onTest={(testId, change) =>
            edit((current) => updateTest(current, step.id, testId, change))
          }
          onAddTest={() => edit((current) => addTest(current, step.id))}
          onRemoveTest={(testId) => edit((current) => removeTest(current, step.id, testId))}
          onRemove={() => page.removeStep(step.id)}
        />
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
