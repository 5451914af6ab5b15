// The variables a field may reference, provided by whatever owns the scope being edited (the
// active request, an environment, a collection's settings).
import { createContext } from "react";
import type { VariableSuggestion } from "./completions";

export const VariableSuggestions = createContext<readonly VariableSuggestion[]>([]);
