// The workspace changes the frame itself makes: new requests and collections from the sidebar,
// the active environment, the preferences, and the choices of the command palette. Each takes the current
// document and returns the next one.
import { translate } from "../../core/i18n";
import { normalizePreferences, type Preferences } from "../../core/preferences";
import {
  newId,
  newRequest,
  type Collection,
  type SavedRequest,
  type Workspace,
} from "../../core/workspace";

// What the active collection and request are found from.
type ActiveParts = Pick<Workspace, "collections" | "activeId">;

export function activeCollection(workspace: ActiveParts): Collection | undefined {
  return (
    workspace.collections.find((collection) =>
      collection.requests.some((request) => request.id === workspace.activeId),
    ) ?? workspace.collections[0]
  );
}

// What the collection settings dialog shows for its target: that collection at its folder scope,
// or, once that collection is gone (a recovery while the dialog is open), the active collection
// at its root, since the folder named another collection's folder.
export function collectionSettingsView(
  workspace: Workspace,
  target: { collectionId: string; scope: string },
): { collection: Collection | undefined; scope: string } {
  const own = workspace.collections.find((collection) => collection.id === target.collectionId);
  return own
    ? { collection: own, scope: target.scope }
    : { collection: activeCollection(workspace), scope: "" };
}

export function activeRequest(workspace: ActiveParts): SavedRequest | undefined {
  for (const collection of workspace.collections) {
    const found = collection.requests.find((request) => request.id === workspace.activeId);
    if (found) return found;
  }
  return undefined;
}

function replaceCollection(
  workspace: Workspace,
  id: string,
  change: (collection: Collection) => Collection,
): Workspace {
  return {
    ...workspace,
    collections: workspace.collections.map((collection) =>
      collection.id === id ? change(collection) : collection,
    ),
  };
}

// A new request at the end of the active collection (or the first one), made active. Without any
// collection nothing changes.
export function addRequestToActive(workspace: Workspace): Workspace {
  return addRequest(workspace, newRequest());
}

// `request` at the end of the collection with the id, or of the active (or first) one when that
// collection is gone, made active. Without any collection nothing changes.
export function addRequest(
  workspace: Workspace,
  request: SavedRequest,
  collectionId?: string,
): Workspace {
  const target =
    workspace.collections.find((collection) => collection.id === collectionId) ??
    activeCollection(workspace);
  if (!target) return workspace;
  const next = replaceCollection(workspace, target.id, (collection) => ({
    ...collection,
    requests: [...collection.requests, request],
  }));
  return { ...next, activeId: request.id };
}

// Named with the new number of collections, in the language of the moment: the name is data from
// then on.
export function addCollection(workspace: Workspace): Workspace {
  const request = newRequest();
  const collection: Collection = {
    id: newId(),
    name: translate("Koleksiyon {0}", [workspace.collections.length + 1]),
    requests: [request],
    variables: [],
  };
  return {
    ...workspace,
    collections: [...workspace.collections, collection],
    activeId: request.id,
  };
}

// The empty id is the default environment: the collection then has none active.
export function setActiveEnvironment(
  workspace: Workspace,
  collectionId: string,
  environmentId: string,
): Workspace {
  return replaceCollection(workspace, collectionId, (collection) => {
    const { activeEnvironmentId: _dropped, ...rest } = collection;
    return environmentId === "" ? rest : { ...rest, activeEnvironmentId: environmentId };
  });
}

// The palette's environment choice: the environment becomes active and the collection's first
// request (when it has one) the active request.
export function chooseEnvironment(
  workspace: Workspace,
  collectionId: string,
  environmentId: string,
): Workspace {
  const next = setActiveEnvironment(workspace, collectionId, environmentId);
  const first = next.collections.find((collection) => collection.id === collectionId)?.requests[0];
  return first ? { ...next, activeId: first.id } : next;
}

export function setActiveRequest(workspace: Workspace, requestId: string): Workspace {
  return workspace.activeId === requestId ? workspace : { ...workspace, activeId: requestId };
}

// The preferences with the patch applied over their normalised form.
export function withPreferences(patch: Partial<Preferences>) {
  return (current: Workspace): Workspace => ({
    ...current,
    preferences: { ...normalizePreferences(current.preferences), ...patch },
  });
}
