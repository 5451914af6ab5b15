import { Check, TriangleAlert } from "lucide-react";
import { translateMessage } from "../../core/messageText";
import type { ToastLine } from "./useToast";

// A failure is marked as one, seen and heard: a warning mark, and an alert for screen readers
// where a success is a polite status. The kind keys the element, so a new kind is announced anew.
export function Toast({ line }: { line: ToastLine }) {
  if (line.text === "") return null;
  const failed = line.kind === "failure";
  const Mark = failed ? TriangleAlert : Check;
  return (
    <div
      key={line.kind}
      className={failed ? "toast toast-failure" : "toast"}
      role={failed ? "alert" : "status"}
    >
      <Mark size={15} aria-hidden="true" />
      <span>{translateMessage(line.text)}</span>
    </div>
  );
}
