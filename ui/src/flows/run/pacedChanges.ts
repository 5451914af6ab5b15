// A run's changes as the window draws them: while a run keeps running, at most one change per
// interval goes on, the latest one, when the interval is over; a change of phase (the start, a
// pause, the end, a stop) goes on at once, and takes the place of a change still waiting. Fast
// steps then cost the window a few drawings a second rather than one drawing each, and nothing
// a user could follow is lost.
import type { RunState } from "../runState";

export interface PacingClock {
  now(): number;
  later(callback: () => void, milliseconds: number): () => void;
}

const windowClock: PacingClock = {
  now: () => performance.now(),
  later: (callback, milliseconds) => {
    const timer = setTimeout(callback, milliseconds);
    return () => clearTimeout(timer);
  },
};

// Milliseconds between two drawings of a running run.
export const runPaceMs = 100;

export function pacedChanges(
  onChange: (state: RunState) => void,
  clock: PacingClock = windowClock,
  interval: number = runPaceMs,
): (state: RunState) => void {
  let shownAt = -Infinity;
  let shownPhase: RunState["phase"] | undefined;
  let waiting: RunState | null = null;
  let cancelWait = () => {};

  const show = (state: RunState) => {
    cancelWait();
    waiting = null;
    shownAt = clock.now();
    shownPhase = state.phase;
    onChange(state);
  };

  return (state) => {
    const early = shownAt + interval - clock.now();
    if (state.phase !== "running" || shownPhase !== "running" || early <= 0) {
      show(state);
      return;
    }
    if (waiting === null) {
      cancelWait = clock.later(() => {
        if (waiting !== null) show(waiting);
      }, early);
    }
    waiting = state;
  };
}
