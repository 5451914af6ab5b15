import {
  effectiveVariables,
  type Collection,
  type KeyValueRow,
  type SavedRequest,
} from "../../core/workspace";
import { referenceSuggestions } from "../../request/resolution";
import type { VariableSuggestion } from "../../components/completion/completions";

// The enabled effective variables of the active request (a secret row marked as such), then its
// dynamic values and field references; the first of each key kept.
export function suggestionsFor(
  globalVariables: KeyValueRow[] | undefined,
  collection: Collection | undefined,
  request: SavedRequest | undefined,
): VariableSuggestion[] {
  if (!collection || !request) return [];
  const seen = new Set<string>();
  const list: VariableSuggestion[] = [];
  const candidates: VariableSuggestion[] = [
    ...effectiveVariables({ variables: globalVariables }, collection, request).map((row) => ({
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
