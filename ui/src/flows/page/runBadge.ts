// The phase badge: the phase's label ("Hazır" before any run) and, once a run exists, how many
// steps have a result that is neither pending nor running, over the number of steps.
import type { RunState } from "../runState";

export function doneCount(state: RunState): number {
  return state.results.filter(
    (result) => result.status !== "pending" && result.status !== "running",
  ).length;
}

export function runBadgeText(
  label: string,
  state: RunState | undefined,
  stepCount: number,
): string {
  return state ? `${label} · ${doneCount(state)}/${stepCount}` : label;
}
