import { effectiveVariables, type Workspace } from "../../core/workspace";
import { activeCollection, activeRequest } from "../frame/frameEdits";
import type { VariableSuggestion } from "./completions";

// The enabled effective variables of the active request, a secret row marked as such, the first
// of each key kept.
export function suggestionsFor(workspace: Workspace): VariableSuggestion[] {
  const collection = activeCollection(workspace);
  const request = activeRequest(workspace);
  if (!collection || !request) return [];
  const seen = new Set<string>();
  const list: VariableSuggestion[] = [];
  for (const row of effectiveVariables(workspace, collection, request)) {
    if (seen.has(row.key)) continue;
    seen.add(row.key);
    list.push({ key: row.key, secret: row.secretRef !== undefined });
  }
  return list;
}

// The application frame over the one workspace store: rail, sidebar, top bar, pages, status bar,
// overlays and dialogs, the window-wide shortcuts and the close protocol.
