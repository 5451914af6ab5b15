// The reveal flag of the result tab: off at first, and off again whenever the page is shown or
// hidden, another step is selected or a new run starts.
import { useState } from "react";

export function useInspectionReveal(
  shown: boolean,
  stepId: string,
  runId: string,
): [reveal: boolean, setReveal: (reveal: boolean) => void] {
  const key = `${shown ? 1 : 0}\n${stepId}\n${runId}`;
  const [flag, setFlag] = useState({ key, reveal: false });
  if (flag.key !== key) setFlag({ key, reveal: false });
  const reveal = flag.key === key && flag.reveal;
  return [reveal, (next: boolean) => setFlag({ key, reveal: next })];
}
