import { useEffect } from "react";
import type { Workspace } from "../core/workspace";
import { normaliseTabs } from "./tabs";
import { useCollectionOutline } from "./useCollectionOutline";

// Keeps the stored open-tab list in normal form once the workspace has loaded: whenever the
// active request or the collections change (a request opened, deleted, moved). The store sees a
// change only when the list actually differs.
export function useTabNormalForm(
  ready: boolean,
  workspace: Workspace,
  setWorkspace: (update: (current: Workspace) => Workspace) => void,
): void {
  const { activeId } = workspace;
  // Only the requests and their ids count: a variable or a name typed asks for no work.
  const collections = useCollectionOutline(workspace.collections);
  useEffect(() => {
    if (ready) setWorkspace(normaliseTabs);
  }, [ready, activeId, collections, setWorkspace]);
}
