// The variable lists the environment editor chooses between (the global list, the collection's
// defaults, one environment) and its environment edits. Writes find their collection and
// environment by id in the latest workspace and are dropped when either is gone.
import {
  effectiveVariables,
  type Collection,
  type Environment,
  type KeyValueRow,
  type Workspace,
} from "../core/workspace";
import type { VariableSuggestion } from "../components/completion/completions";
import { updateCollection } from "./collectionUpdates";
import { isKeychainRow } from "./keychainMoves";
import type { RowsUpdate } from "./variableRows";

// "global", "collection", or the id of one of the collection's environments.
export type VariableScope = string;

function environmentOf(collection: Collection, id: string): Environment | undefined {
  return collection.environments?.find((environment) => environment.id === id);
}

// The active environment, else the collection's defaults.
export function initialScope(collection: Collection): VariableScope {
  return collection.activeEnvironmentId ?? "collection";
}

// An environment removed elsewhere (an undo, another window of the document) leaves the editor
// on the collection's defaults.
export function shownScope(collection: Collection, scope: VariableScope): VariableScope {
  if (scope === "global" || scope === "collection") return scope;
  return environmentOf(collection, scope) ? scope : "collection";
}

export function scopeEnvironment(
  collection: Collection,
  scope: VariableScope,
): Environment | undefined {
  return scope === "global" || scope === "collection"
    ? undefined
    : environmentOf(collection, scope);
}

export function scopeRows(
  workspace: Workspace,
  collection: Collection,
  scope: VariableScope,
): KeyValueRow[] {
  if (scope === "global") return workspace.variables ?? [];
  if (scope === "collection") return collection.variables;
  return environmentOf(collection, scope)?.variables ?? [];
}

function changeEnvironment(
  workspace: Workspace,
  collectionId: string,
  environmentId: string,
  change: (environment: Environment) => Environment,
): Workspace {
  return updateCollection(workspace, collectionId, (collection) => {
    if (!environmentOf(collection, environmentId)) return collection;
    return {
      ...collection,
      environments: collection.environments!.map((environment) =>
        environment.id === environmentId ? change(environment) : environment,
      ),
    };
  });
}

export function updateScopeRows(
  workspace: Workspace,
  collectionId: string,
  scope: VariableScope,
  update: RowsUpdate,
): Workspace {
  if (scope === "global") return { ...workspace, variables: update(workspace.variables ?? []) };
  if (scope === "collection") {
    return updateCollection(workspace, collectionId, (collection) => ({
      ...collection,
      variables: update(collection.variables),
    }));
  }
  return changeEnvironment(workspace, collectionId, scope, (environment) => ({
    ...environment,
    variables: update(environment.variables),
  }));
}

export function renameEnvironment(
  workspace: Workspace,
  collectionId: string,
  environmentId: string,
  name: string,
): Workspace {
  return changeEnvironment(workspace, collectionId, environmentId, (environment) => ({
    ...environment,
    name,
  }));
}

// The new environment becomes the active one.
export function addEnvironment(
  workspace: Workspace,
  collectionId: string,
  environment: Environment,
): Workspace {
  return updateCollection(workspace, collectionId, (collection) => ({
    ...collection,
    environments: [...(collection.environments ?? []), environment],
    activeEnvironmentId: environment.id,
  }));
}

// The collection keeps no active id naming the removed environment.
export function removeEnvironment(
  workspace: Workspace,
  collectionId: string,
  environmentId: string,
): Workspace {
  return updateCollection(workspace, collectionId, (collection) => {
    if (!environmentOf(collection, environmentId)) return collection;
    const { activeEnvironmentId, ...rest } = collection;
    const environments = collection.environments!.filter(
      (environment) => environment.id !== environmentId,
    );
    return activeEnvironmentId === environmentId
      ? { ...rest, environments }
      : { ...collection, environments };
  });
}

export function rowSuggestions(rows: readonly KeyValueRow[]): VariableSuggestion[] {
  return rows.map((row) => ({ key: row.key, secret: isKeychainRow(row) }));
}

// What the editor's fields may reference: the enabled global rows for the global list; otherwise
// the variables of a request at the collection root, with the edited environment as the active
// one (none for the defaults).
export function scopeSuggestions(
  workspace: Workspace,
  collection: Collection,
  scope: VariableScope,
): VariableSuggestion[] {
  if (scope === "global") {
    return rowSuggestions((workspace.variables ?? []).filter((row) => row.enabled === true));
  }
  const { activeEnvironmentId: _active, ...defaults } = collection;
  const seen = scope === "collection" ? defaults : { ...defaults, activeEnvironmentId: scope };
  return rowSuggestions(effectiveVariables(workspace, seen, { folder: "" }));
}
