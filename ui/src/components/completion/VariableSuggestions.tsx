// The variables a field may reference, provided by whatever owns the scope being edited (the
// active request, an environment, a collection's settings). Fields get a source that keeps its
// identity and read it when they complete, so a changed list (a variable's name typed) draws none
// of them again; a part that shows the list subscribes to it.
import {
  createContext,
  useContext,
  useLayoutEffect,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from "react";
import type { VariableSuggestion } from "./completions";

export interface SuggestionSource {
  current(): readonly VariableSuggestion[];
  subscribe(onChange: () => void): () => void;
}

function suggestionSource(initial: readonly VariableSuggestion[]) {
  let list = initial;
  const listeners = new Set<() => void>();
  return {
    current: () => list,
    subscribe(onChange: () => void) {
      listeners.add(onChange);
      return () => listeners.delete(onChange);
    },
    set(next: readonly VariableSuggestion[]) {
      if (next === list) return;
      list = next;
      for (const listener of listeners) listener();
    },
  };
}

export const VariableSuggestions = createContext<SuggestionSource>(suggestionSource([]));

// Gives the fields inside a source holding the latest `list`.
export function SuggestionsProvider(props: {
  list: readonly VariableSuggestion[];
  children: ReactNode;
}) {
  const [source] = useState(() => suggestionSource(props.list));
  useLayoutEffect(() => source.set(props.list), [source, props.list]);
  return (
    <VariableSuggestions.Provider value={source}>{props.children}</VariableSuggestions.Provider>
  );
}

// The list itself, for a part that shows it: drawn again when it changes.
export function useSuggestionList(): readonly VariableSuggestion[] {
  const source = useContext(VariableSuggestions);
  return useSyncExternalStore(source.subscribe, source.current, source.current);
}
