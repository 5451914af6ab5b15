// Views of the workspace for the frame's memoised parts: each keeps the value of the previous
// render while what its part shows is the same, so an edit elsewhere does not draw that part.
import { useMemo } from "react";
import {
  sameFolderPaths,
  sameOutline,
  useCollectionOutline,
} from "../../collections/useCollectionOutline";
import { useSameSuggestions } from "../../components/completion/useSameSuggestions";
import type { Collection, Environment, Workspace } from "../../core/workspace";
import type { EditorCollection } from "../../request/editor/editorContract";
import { useSameValue } from "../../hooks/useSameValue";
import { suggestionsFor } from "./activeSuggestions";
import { activeCollection, activeRequest } from "./frameEdits";

type EnvironmentChoice = Pick<Environment, "id" | "name">;

const noEnvironments: readonly EnvironmentChoice[] = [];

function sameChoices(a: readonly EnvironmentChoice[], b: readonly EnvironmentChoice[]): boolean {
  return (
    a.length === b.length && a.every((kept, at) => kept.id === b[at].id && kept.name === b[at].name)
  );
}

// The active collection's environments as the top bar lists them: ids and names.
export function useEnvironmentChoices(collection: Collection | undefined) {
  return useSameValue(collection?.environments ?? noEnvironments, sameChoices);
}

// The tab strip reads the open and pinned lists, the active request, and the requests and
// collection names: the workspace of the previous render while none of these changed.
function sameTabs(a: Workspace, b: Workspace): boolean {
  return (
    a.activeId === b.activeId &&
    a.tabs === b.tabs &&
    a.pinnedTabs === b.pinnedTabs &&
    sameOutline(a.collections, b.collections)
  );
}

export function useTabStripWorkspace(workspace: Workspace): Workspace {
  return useSameValue(workspace, sameTabs);
}

function sameForEditor(a: EditorCollection | undefined, b: EditorCollection | undefined): boolean {
  return (
    a !== undefined &&
    b !== undefined &&
    a.id === b.id &&
    a.activeEnvironmentId === b.activeEnvironmentId &&
    a.requests === b.requests &&
    sameFolderPaths(a.folders, b.folders)
  );
}

// The active collection as the request editor reads it (its type allows no more).
export function useEditorCollection(collection: Collection | undefined) {
  return useSameValue<EditorCollection | undefined>(collection, sameForEditor);
}

// The views the frame hands its parts: the active collection and request, the collections'
// outline, and what the top bar, the request editor, the tab strip and the completing fields read.
export function useFrameViews(workspace: Workspace) {
  const { collections, activeId, variables } = workspace;
  const collection = useMemo(
    () => activeCollection({ collections, activeId }),
    [collections, activeId],
  );
  const request = useMemo(() => activeRequest({ collections, activeId }), [collections, activeId]);
  const outline = useCollectionOutline(collections);
  const environments = useEnvironmentChoices(collection);
  const editorCollection = useEditorCollection(collection);
  const tabWorkspace = useTabStripWorkspace(workspace);
  // A new list only when the active request's variables change: every field that completes reads
  // it.
  const suggestions = useSameSuggestions(
    useMemo(() => suggestionsFor(variables, collection, request), [variables, collection, request]),
  );
  return {
    collection,
    request,
    outline,
    environments,
    editorCollection,
    tabWorkspace,
    suggestions,
  };
}
