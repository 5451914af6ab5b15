// The interface's own check of a loaded document before it replaces the workspace: the shape
// every part of the interface relies on, then the flows. A document that fails is never shown or
// saved over.
import { validateFlows } from "./flowRecords";
import { translate } from "./i18n";
import type { Workspace } from "./workspace";
import { isRecord } from "./plainData";

export const incompatibleWorkspace = "Kayıt dosyası uyumsuz; üzerine yazılmadı.";

function isCompatible(document: unknown): document is Workspace {
  if (!isRecord(document) || document.version !== 1 || !Array.isArray(document.collections)) {
    return false;
  }
  return document.collections.every(
    (collection) =>
      isRecord(collection) &&
      Array.isArray(collection.requests) &&
      Array.isArray(collection.variables),
  );
}

// The document as a Workspace, or an error whose message is ready to show.
export function checkedWorkspace(document: unknown): Workspace {
  if (!isCompatible(document)) throw new Error(translate(incompatibleWorkspace));
  if (Object.hasOwn(document, "flows")) validateFlows(document.flows);
  return document;
}
