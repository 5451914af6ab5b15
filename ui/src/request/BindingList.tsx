import { ArrowRight, Trash2 } from "lucide-react";
import { translate } from "../core/i18n";
import type { ResponseBinding } from "./bindings";
import "../styles/bindings.css";

export interface BindingListProps {
  bindings: readonly ResponseBinding[];
  onChange(bindings: ResponseBinding[]): void;
}

// The request's bindings, each one pointer → {{variable}}, with its switch and its removal.
export function BindingList({ bindings, onChange }: BindingListProps) {
  if (bindings.length === 0) {
    return (
      <p className="hint">
        {translate("Henüz atama yok. Bir JSON yanıtındaki alanı koleksiyon değişkenine bağlayın.")}
      </p>
    );
  }
  const toggle = (id: string, enabled: boolean) =>
    onChange(bindings.map((binding) => (binding.id === id ? { ...binding, enabled } : binding)));
  const remove = (id: string) => onChange(bindings.filter((binding) => binding.id !== id));
  return (
    <ul className="binding-list">
      {bindings.map((binding) => {
        const removeTitle = translate("{0} atamasını kaldır", [binding.variable]);
        return (
          <li key={binding.id} className="binding-row">
            <input
              type="checkbox"
              aria-label={translate("{0} ataması etkin", [binding.variable])}
              checked={binding.enabled}
              onChange={(event) => toggle(binding.id, event.target.checked)}
            />
            <code className="binding-pointer">{binding.pointer || "$"}</code>
            <ArrowRight size={14} aria-hidden="true" />
            <code className="binding-variable">{`{{${binding.variable}}}`}</code>
            <button
              type="button"
              className="icon subtle"
              title={removeTitle}
              aria-label={removeTitle}
              onClick={() => remove(binding.id)}
            >
              <Trash2 size={15} aria-hidden="true" />
            </button>
          </li>
        );
      })}
    </ul>
  );
}
