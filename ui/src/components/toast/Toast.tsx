import { Check } from "lucide-react";
import { translate } from "../../core/i18n";

export function Toast({ text }: { text: string }) {
  if (text === "") return null;
  return (
    <div className="toast" role="status">
      <Check size={15} aria-hidden="true" />
      <span>{translate(text)}</span>
    </div>
  );
}
