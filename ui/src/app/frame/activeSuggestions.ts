import { effectiveVariables, type Workspace } from "../../core/workspace";
import { referenceSuggestions } from "../../request/resolution";
import { activeCollection, activeRequest } from "./frameEdits";
import type { VariableSuggestion } from "../../components/completion/completions";

// The enabled effective variables of the active request (a secret row marked as such), then its
// dynamic values and field references; the first of each key kept.
export function suggestionsFor(workspace: Workspace): VariableSuggestion[] {
  const collection = activeCollection(workspace);
  const request = activeRequest(workspace);
  if (!collection || !request) return [];
  const seen = new Set<string>();
  const list: VariableSuggestion[] = [];
  const candidates: VariableSuggestion[] = [
    ...effectiveVariables(workspace, collection, request).map((row) => ({
      key: row.key,
      secret: row.secretRef !== undefined,
    })),
    ...referenceSuggestions(request),
  ];
  for (const candidate of candidates) {
    if (seen.has(candidate.key)) continue;
    seen.add(candidate.key);
    list.push(candidate);
  }
  return list;
}

// The application frame over the one workspace store: rail, sidebar, top bar, pages, status bar,
// overlays and dialogs, the window-wide shortcuts and the close protocol.
