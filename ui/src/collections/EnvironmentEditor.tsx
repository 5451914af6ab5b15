import "../styles/editors.css";
import { Plus, Trash2 } from "lucide-react";
import { useState } from "react";
import { useSameSuggestions } from "../components/completion/useSameSuggestions";
import { SuggestionsProvider } from "../components/completion/VariableSuggestions";
import { translate } from "../core/i18n";
import { newId, type Collection, type Workspace } from "../core/workspace";
import {
  addEnvironment,
  initialScope,
  removeEnvironment,
  renameEnvironment,
  scopeEnvironment,
  scopeRows,
  scopeSuggestions,
  shownScope,
  updateScopeRows,
  type VariableScope,
} from "./variableScopes";
import { NameAndAdd } from "./NameAndAdd";
import { VariableTable } from "./VariableTable";

export interface EnvironmentEditorProps {
  workspace: Workspace;
  // The active collection.
  collection: Collection;
  // A functional update of the latest workspace: the root's `setWorkspace`.
  onChange(update: (workspace: Workspace) => Workspace): void;
}

// Chooses which variable list is edited (global, the collection's defaults or one environment)
// and adds, renames and removes environments. Choosing a list does not change the active
// environment.
export function EnvironmentEditor({ workspace, collection, onChange }: EnvironmentEditorProps) {
  const [chosen, setChosen] = useState<VariableScope>(() => initialScope(collection));
  const [newName, setNewName] = useState("");
  const collectionId = collection.id;
  const scope = shownScope(collection, chosen);
  const environment = scopeEnvironment(collection, scope);
  const suggestions = useSameSuggestions(scopeSuggestions(workspace, collection, scope));

  const remove = (environmentId: string) => {
    if (!window.confirm(translate("Bu ortam ve değerleri kaldırılsın mı?"))) return;
    onChange((current) => removeEnvironment(current, collectionId, environmentId));
    setChosen("collection");
  };

  const add = () => {
    const created = { id: newId(), name: newName.trim(), variables: [] };
    onChange((current) => addEnvironment(current, collectionId, created));
    setChosen(created.id);
    setNewName("");
  };

  return (
    <SuggestionsProvider list={suggestions}>
      <div className="environment-editor">
        <div className="environment-scope">
          <select
            aria-label={translate("Değişken kapsamı")}
            value={scope}
            onChange={(event) => setChosen(event.target.value)}
          >
            <option value="global">{translate("Genel değişkenler")}</option>
            <option value="collection">{translate("Koleksiyon varsayılanları")}</option>
            {collection.environments?.map((item) => (
              <option key={item.id} value={item.id}>
                {item.name}
              </option>
            ))}
          </select>
          {environment && (
            <button type="button" className="danger-button" onClick={() => remove(environment.id)}>
              <Trash2 size={14} aria-hidden="true" />
              {translate(" Ortamı kaldır")}
            </button>
          )}
        </div>
        {environment && (
          <label className="form-label">
            {translate("Ortam adı")}
            <input
              aria-label={translate("Ortam adı")}
              value={environment.name}
              onChange={(event) => {
                const name = event.target.value;
                onChange((current) =>
                  renameEnvironment(current, collectionId, environment.id, name),
                );
              }}
            />
          </label>
        )}
        <VariableTable
          rows={scopeRows(workspace, collection, scope)}
          onChange={(update) =>
            onChange((current) => updateScopeRows(current, collectionId, scope, update))
          }
        />
        <NameAndAdd
          className="environment-add"
          label="Yeni ortam adı"
          placeholder="Örn. Development, Staging, Production"
          value={newName}
          onValue={setNewName}
          icon={<Plus size={14} aria-hidden="true" />}
          text=" Ortam ekle"
          onAdd={add}
        />
        <p className="hint">
          {translate(
            "Öncelik: Genel → Koleksiyon → Klasör → Seçili ortam. Aynı isimdeki son etkin değer kullanılır. Yanıttan atamalar, istek gönderilirken seçili olan ortama yazılır.",
          )}
        </p>
      </div>
    </SuggestionsProvider>
  );
}
