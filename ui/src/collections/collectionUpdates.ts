// Writes into one collection or one request of the latest workspace, found by id when the write
// happens. A collection or request that is gone by then stays gone: the write is dropped.
import type { Auth, Collection, Workspace } from "../core/workspace";

export type CollectionUpdate = (collection: Collection) => Collection;

export function updateCollection(
  workspace: Workspace,
  collectionId: string,
  update: CollectionUpdate,
): Workspace {
  const index = workspace.collections.findIndex((collection) => collection.id === collectionId);
  if (index < 0) return workspace;
  const current = workspace.collections[index];
  const next = update(current);
  if (next === current) return workspace;
  const collections = [...workspace.collections];
  collections[index] = next;
  return { ...workspace, collections };
}

export function setCollectionAuth(collection: Collection, auth: Auth): Collection {
  return { ...collection, auth };
}

export function setRequestAuth(collection: Collection, requestId: string, auth: Auth): Collection {
  if (!collection.requests.some((request) => request.id === requestId)) return collection;
  return {
    ...collection,
    requests: collection.requests.map((request) =>
      request.id === requestId ? { ...request, auth } : request,
    ),
  };
}
