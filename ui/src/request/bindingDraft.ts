// The binding the dialog's button makes from what is chosen on screen, or the message that says
// why it cannot.
import { translate } from "../core/i18n";
import { newId } from "../core/workspace";
import type { BindableField } from "./bindableFields";
import { bindingNamePattern, nameMessage, type ResponseBinding } from "./bindings";
import { readPointer, type Reading } from "./bindingSource";
import type { JsonNode } from "./jsonTree";

export interface BindingDraft {
  name: string;
  field: BindableField | undefined;
  secret: boolean;
}

export function draftBinding(
  { name, field, secret }: BindingDraft,
  root: JsonNode | undefined,
  bindings: readonly ResponseBinding[],
  makeId: () => string = newId,
): Reading<ResponseBinding> {
  const variable = name.trim();
  const refuse = (message: string) => ({ ok: false as const, message: translate(message) });
  if (!bindingNamePattern.test(variable)) return refuse(nameMessage);
  if (!field || !root) return refuse("JSON yanıtından bir alan seçin.");
  if (bindings.some((binding) => binding.variable === variable)) {
    return refuse("Bu değişken için zaten bir kural var. Değiştirmek için mevcut kuralı kaldırın.");
  }
  const read = readPointer(root, field.pointer);
  if (!read.ok) return refuse(read.message);
  return {
    ok: true,
    value: { id: makeId(), pointer: field.pointer, variable, enabled: true, secret },
  };
}
