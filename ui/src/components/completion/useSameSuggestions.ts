import { useSameValue } from "../../hooks/useSameValue";
import type { VariableSuggestion } from "./completions";

function sameList(a: readonly VariableSuggestion[], b: readonly VariableSuggestion[]): boolean {
  return (
    a.length === b.length &&
    a.every(
      (entry, at) =>
        entry.key === b[at].key && entry.secret === b[at].secret && entry.detail === b[at].detail,
    )
  );
}

// The list of the previous render while its entries are the same: every completing field reads
// the suggestions, and an edit that leaves them as they were (a value typed) draws none of them.
export function useSameSuggestions(list: readonly VariableSuggestion[]) {
  return useSameValue(list, sameList);
}
