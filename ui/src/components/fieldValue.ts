// Text fields: which element is one, and writing a field's value as typing would.
export type TextField = HTMLInputElement | HTMLTextAreaElement;

const nonTextInputs = new Set([
  "checkbox",
  "radio",
  "file",
  "button",
  "submit",
  "range",
  "color",
  "hidden",
]);

// The nearest input or textarea at or above the target, when it holds text.
export function textFieldAt(target: EventTarget | null): TextField | null {
  if (!(target instanceof Element)) return null;
  const field = target.closest("input, textarea") as TextField | null;
  if (field instanceof HTMLInputElement && nonTextInputs.has(field.type)) return null;
  return field;
}

// Writes through the setter of the field's own element type, which the component library does not
// intercept, followed by a bubbling "input" event, so that a controlled field's change handler sees
// the new value.
export function writeFieldValue(field: TextField, value: string): void {
  const view = field.ownerDocument.defaultView!;
  const prototype =
    field.localName === "textarea"
      ? view.HTMLTextAreaElement.prototype
      : view.HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(prototype, "value")!.set!.call(field, value);
  field.dispatchEvent(new view.Event("input", { bubbles: true }));
}
