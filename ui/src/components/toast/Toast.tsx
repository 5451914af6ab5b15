import { Check } from "lucide-react";
import { translateMessage } from "../../core/messageText";

export function Toast({ text }: { text: string }) {
  if (text === "") return null;
  return (
    <div className="toast" role="status">
      <Check size={15} aria-hidden="true" />
      <span>{translateMessage(text)}</span>
    </div>
  );
}
