import { useRef, useState } from "react";

type Handlers = Record<string, (...args: never[]) => unknown>;

// Functions that keep their identity from one render to the next and call the latest of the
// handlers given, so a memoised part that takes them is not drawn again for a fresh closure. The
// set of names is the one of the first render. Only for handlers called after rendering (events,
// effects), never while rendering.
export function useStableHandlers<T extends Handlers>(handlers: T): T {
  const latest = useRef(handlers);
  latest.current = handlers;
  const [stable] = useState(() => {
    const made: Record<string, unknown> = {};
    for (const name of Object.keys(handlers)) {
      made[name] = (...args: never[]) => latest.current[name](...args);
    }
    return made as T;
  });
  return stable;
}
