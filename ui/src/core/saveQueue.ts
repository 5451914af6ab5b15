// The one chain that every workspace save and recovery joins: each task starts only when the one
// before it has settled, whatever its outcome, so saves never overlap and reach the native side in
// the order they were asked for, and a failure does not stop later tasks.
let tail: Promise<unknown> = Promise.resolve();

export function enqueue<T>(task: () => Promise<T>): Promise<T> {
  const run = tail.then(task, task);
  tail = run.catch(() => undefined);
  return run;
}

// Settles once every task queued so far has settled.
export function queueSettled(): Promise<void> {
  return tail.then(() => undefined);
}
