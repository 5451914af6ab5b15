import { useEffect, useState, useSyncExternalStore } from "react";
import type { ApplyBindings } from "./bindings";
import { RequestRunner, type RunnerEffects, type RunnerState } from "./requestRunner";
import { desktopRunnerEffects } from "./runnerEffects";

// The window's one request runner: made on the first render, its state followed from then on. When
// the page goes away or the owner unmounts, a running send is stopped.
export function useRequestRunner(
  applyBindings: ApplyBindings,
  effects: RunnerEffects = desktopRunnerEffects,
): [RequestRunner, RunnerState] {
  const [runner] = useState(() => new RequestRunner(applyBindings, effects));
  useEffect(() => {
    window.addEventListener("pagehide", runner.dispose);
    return () => {
      window.removeEventListener("pagehide", runner.dispose);
      runner.dispose();
    };
  }, [runner]);
  const state = useSyncExternalStore(runner.subscribe, runner.getState, runner.getState);
  return [runner, state];
}
