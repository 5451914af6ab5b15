import { useRef } from "react";

// The value of the previous render while `same` holds between it and the new one, so a memoised
// part that takes it is not drawn again for an equal copy.
export function useSameValue<T>(value: T, same: (kept: T, next: T) => boolean): T {
  const kept = useRef(value);
  if (kept.current !== value && !same(kept.current, value)) kept.current = value;
  return kept.current;
}
