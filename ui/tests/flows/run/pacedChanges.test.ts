import { describe, expect, it } from "vitest";
import { pacedChanges, type PacingClock } from "../../../src/flows/run/pacedChanges";
import type { RunPhase, RunState } from "../../../src/flows/runState";

// A clock the test moves: waits fire when their time is reached.
function testClock() {
  let time = 0;
  let waits: { at: number; callback: () => void }[] = [];
  const clock: PacingClock = {
    now: () => time,
    later: (callback, milliseconds) => {
      const wait = { at: time + milliseconds, callback };
      waits.push(wait);
      return () => {
        waits = waits.filter((candidate) => candidate !== wait);
      };
    },
  };
  const advanceTo = (to: number) => {
    for (const wait of waits.filter((candidate) => candidate.at <= to)) {
      waits = waits.filter((candidate) => candidate !== wait);
      time = wait.at;
      wait.callback();
    }
    time = to;
  };
  return { clock, advanceTo };
}

const state = (phase: RunPhase, index: number): RunState => ({ phase, index, results: [] });

// Each row: changes as [time, phase, index], and what was passed on as [time, index].
describe("a run's changes as the window draws them", () => {
  it.each<[string, [number, RunPhase, number][], [number, number][]]>([
    [
      "passes on the start, the latest change of each busy interval at its end, and a change after a quiet one at once",
      [
        [0, "running", 0],
        [10, "running", 1],
        [20, "running", 2],
        [150, "running", 3],
        [160, "running", 4],
        [400, "running", 5],
      ],
      [
        [0, 0],
        [100, 2],
        [200, 4],
        [400, 5],
      ],
    ],
    [
      "passes on a change of phase at once, in place of the one waiting",
      [
        [0, "running", 0],
        [10, "running", 1],
        [20, "completed", 2],
      ],
      [
        [0, 0],
        [20, 2],
      ],
    ],
    [
      "passes on a pause and the resumed run at once",
      [
        [0, "running", 0],
        [10, "paused", 0],
        [20, "running", 0],
        [30, "running", 1],
        [40, "cancelled", 1],
      ],
      [
        [0, 0],
        [10, 0],
        [20, 0],
        [40, 1],
      ],
    ],
  ])("%s", (_, changes, passedOn) => {
    const { clock, advanceTo } = testClock();
    const shown: [number, number][] = [];
    const change = pacedChanges((passed) => shown.push([clock.now(), passed.index]), clock, 100);
    for (const [time, phase, index] of changes) {
      advanceTo(time);
      change(state(phase, index));
    }
    advanceTo(1000);
    expect(shown).toEqual(passedOn);
  });
});
