// The flow-report saves still under way, so that closing can wait for them. Waiting tolerates
// failures: a report that could not be saved does not hold the application open.
const pending = new Set<Promise<unknown>>();

export function trackReportSave<T>(save: Promise<T>): Promise<T> {
  const settled = save.then(
    () => undefined,
    () => undefined,
  );
  pending.add(settled);
  void settled.then(() => pending.delete(settled));
  return save;
}

// Settles once every save started so far has settled.
export async function waitForReportSaves(): Promise<void> {
  await Promise.all([...pending]);
}
