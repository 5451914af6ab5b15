import "../styles/editors.css";
import { Download, FolderPlus, Pencil } from "lucide-react";
import { useMemo, useState } from "react";
import { useSameSuggestions } from "../components/completion/useSameSuggestions";
import { SuggestionsProvider } from "../components/completion/VariableSuggestions";
import { translate } from "../core/i18n";
import {
  effectiveVariables,
  type Collection,
  type FolderPath,
  type KeyValueRow,
} from "../core/workspace";
import { failureMessage } from "../core/workspaceStore";
import { AuthEditor } from "./AuthEditor";
import { setCollectionAuth, type CollectionUpdate } from "./collectionUpdates";
import { EditorError } from "./EditorError";
import { NameAndAdd } from "./NameAndAdd";
import { folderPaths } from "./folderPaths";
import {
  addFolder,
  folderRecord,
  normalizeFolderPath,
  renameFolderPath,
  setFolderAuth,
  updateFolderVariables,
} from "./folderSettings";
import { rowSuggestions } from "./variableScopes";
import { VariableTable } from "./VariableTable";

export interface CollectionSettingsProps {
  collection: Collection;
  // Applies a change to the latest state of this collection (the root finds it by id and drops
  // the change when the collection is gone).
  onChange(update: CollectionUpdate): void;
  // Saves an exported file: the file name and its text.
  onExport(fileName: string, text: string): void;
  // The text of the collection's export file; without it the export button is not shown.
  exportCollection?(collection: Collection): string;
  initialScope?: FolderPath;
  globalVariables?: KeyValueRow[];
}

// Applied to the latest collection: a rename refused there leaves it as it is.
function renamed(collection: Collection, from: FolderPath, to: FolderPath): Collection {
  try {
    return renameFolderPath(collection, from, to);
  } catch {
    return collection;
  }
}

// One collection's name, folders, folder variables and the authentication of the collection or
// of one folder; every change is handed on at once. The root re-creates it for another collection
// or initial scope.
export function CollectionSettings(props: CollectionSettingsProps) {
  const { collection, onChange, exportCollection, globalVariables = [] } = props;
  const [scope, setScopeState] = useState<FolderPath>(props.initialScope ?? "");
  const [renameText, setRenameText] = useState<string>(props.initialScope ?? "");
  const [newFolder, setNewFolder] = useState("");
  const [error, setError] = useState("");
  const record = scope === "" ? undefined : folderRecord(collection, scope);
  // Read by the add check and the scope list; a name or a variable typed leaves them as they are.
  const { folders, requests } = collection;
  const paths = useMemo(() => folderPaths({ folders, requests }), [folders, requests]);
  const setScope = (path: FolderPath) => {
    setScopeState(path);
    setRenameText(path);
  };

  const add = () => {
    const path = normalizeFolderPath(newFolder);
    if (path === "" || paths.includes(path)) {
      setError("Bu klasör zaten var veya adı boş.");
      return;
    }
    onChange((current) => addFolder(current, path));
    setScope(path);
    setNewFolder("");
    setError("");
  };

  const rename = () => {
    const path = normalizeFolderPath(renameText);
    if (path === "") return setError("Klasör adı boş olamaz.");
    const from = scope;
    try {
      renameFolderPath(collection, from, path);
    } catch (failure) {
      return setError(failureMessage(failure));
    }
    onChange((current) => renamed(current, from, path));
    setScope(path);
    setError("");
  };

  const suggestions = useSameSuggestions(
    rowSuggestions(
      effectiveVariables({ variables: globalVariables }, collection, { folder: scope }),
    ),
  );

  return (
    <SuggestionsProvider list={suggestions}>
      <div className="collection-settings">
        <label className="form-label">
          {translate("Koleksiyon adı")}
          <input
            aria-label={translate("Koleksiyon adı")}
            value={collection.name}
            onChange={(event) => {
              const name = event.target.value;
              onChange((current) => ({ ...current, name }));
            }}
          />
        </label>
        {exportCollection && (
          <div className="settings-row">
            <button
              type="button"
              className="secondary"
              onClick={() =>
                props.onExport(`${collection.name}.tolvane.json`, exportCollection(collection))
              }
            >
              <Download size={14} aria-hidden="true" />
              {translate(" Projeyi dışa aktar")}
            </button>
            <span className="hint">{translate("Gizli değerler çıkarılır.")}</span>
          </div>
        )}
        <NameAndAdd
          className="settings-row"
          label="Yeni klasör yolu"
          placeholder="Yeni klasör · örn. Users / Admin"
          value={newFolder}
          onValue={setNewFolder}
          icon={<FolderPlus size={14} aria-hidden="true" />}
          text=" Klasör ekle"
          onAdd={add}
        />
        <label className="form-label">
          {translate("Düzenlenen kapsam")}
          <select
            aria-label={translate("Klasör kapsamı")}
            value={scope}
            onChange={(event) => setScope(event.target.value)}
          >
            <option value="">{translate("Koleksiyon varsayılanları")}</option>
            {paths.map((path) => (
              <option key={path} value={path}>
                {path}
              </option>
            ))}
          </select>
        </label>
        {scope !== "" && (
          <>
            <div className="settings-row">
              <input
                aria-label={translate("Klasörün yeni adı")}
                value={renameText}
                onChange={(event) => setRenameText(event.target.value)}
              />
              <button type="button" className="secondary" onClick={rename}>
                <Pencil size={14} aria-hidden="true" />
                {translate(" Adını değiştir")}
              </button>
            </div>
            <h3>{translate("Klasör değişkenleri")}</h3>
            <VariableTable
              rows={record?.variables ?? []}
              onChange={(update) =>
                onChange((current) => updateFolderVariables(current, scope, update))
              }
            />
          </>
        )}
        <EditorError error={error} />
        <h3>
          {translate(scope === "" ? "Koleksiyon" : "Klasör")}
          {translate(" kimlik doğrulaması")}
        </h3>
        <AuthEditor
          key={scope}
          auth={scope === "" ? collection.auth : record?.auth}
          allowInherit={scope !== ""}
          onChange={(auth) =>
            onChange((current) =>
              scope === "" ? setCollectionAuth(current, auth) : setFolderAuth(current, scope, auth),
            )
          }
        />
      </div>
    </SuggestionsProvider>
  );
}
