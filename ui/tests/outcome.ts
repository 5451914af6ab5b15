// "ok" when the action returns, else the message of what it threw: one value for case tables.
export function outcome(action: () => unknown): string {
  try {
    action();
    return "ok";
  } catch (error) {
    return (error as Error).message;
  }
}
