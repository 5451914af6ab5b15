// The edits the request editor makes to the workspace, as functions of the latest document, and
// the small readings it shows (method choices, tab badges, the cookie scope).
import type { Collection, SavedRequest, Workspace } from "../../core/workspace";

export const httpMethods = ["GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"] as const;

// The offered methods, plus the request's own when it is another text (an imported PROPFIND
// stays selectable).
export function methodOptions(method: string): string[] {
  const standard: readonly string[] = httpMethods;
  return standard.includes(method) ? [...standard] : [...standard, method];
}

export type RequestChanges = Partial<Omit<SavedRequest, "id">>;

// The request with the id, wherever it is, with the changed fields merged in. A request that is
// gone by the time the edit lands stays gone.
export function updateRequest(
  workspace: Workspace,
  requestId: string,
  changes: RequestChanges,
): Workspace {
  return updateRequestWith(workspace, requestId, () => changes);
}

// The same, with the changes computed from the request as it is when the edit lands.
export function updateRequestWith(
  workspace: Workspace,
  requestId: string,
  change: (request: SavedRequest) => RequestChanges,
): Workspace {
  const index = workspace.collections.findIndex((collection) =>
    collection.requests.some((request) => request.id === requestId),
  );
  if (index < 0) return workspace;
  const collection = workspace.collections[index];
  const collections = [...workspace.collections];
  collections[index] = {
    ...collection,
    requests: collection.requests.map((request) =>
      request.id === requestId ? { ...request, ...change(request) } : request,
    ),
  };
  return { ...workspace, collections };
}

// The time-out field's text as the number stored: a whole or fractional number of seconds as
// typed; an empty or unreadable field stores 0, which the send check reports, never NaN.
export function timeoutFromText(text: string): number {
  const trimmed = text.trim();
  const value = trimmed === "" ? 0 : Number(trimmed);
  return Number.isFinite(value) ? value : 0;
}

// The cookie session of a collection and its active environment ("base" without one).
export function cookieScope(collection: Pick<Collection, "id" | "activeEnvironmentId">): string {
  return `${collection.id}:${collection.activeEnvironmentId || "base"}`;
}

export type RequestTab =
  "Params" | "Headers" | "Auth" | "Body" | "Extract" | "Organize" | "Settings";

export const requestTabs: readonly RequestTab[] = [
  "Params",
  "Headers",
  "Auth",
  "Body",
  "Extract",
  "Organize",
  "Settings",
];

// What a tab shows beside its label: a count of rows or bindings when there are any, a dot for
// a body that is sent, nothing otherwise.
export function tabBadge(request: SavedRequest, tab: RequestTab): string {
  const count = (list: readonly unknown[] | undefined) =>
    list && list.length > 0 ? String(list.length) : "";
  switch (tab) {
    case "Params":
      return count(request.query);
    case "Headers":
      return count(request.headers);
    case "Body":
      return request.bodyType === "none" ? "" : "•";
    case "Extract":
      return count(request.responseBindings);
    default:
      return "";
  }
}
