// A workspace holding one imported collection, as the import dialog would add it, for the native
// workspace check to judge.
import type { Collection, Workspace } from "../../src/core/workspace";

export function workspaceHolding(collection: Collection): Workspace {
  return { version: 1, activeId: collection.requests[0]?.id ?? "", collections: [collection] };
}
