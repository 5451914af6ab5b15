// Writes a text field's value as typing would: through the setter of the field's own element type,
// which the component library does not intercept, followed by a bubbling "input" event, so that a
// controlled field's change handler sees the new value.
export type TextField = HTMLInputElement | HTMLTextAreaElement;

export function writeFieldValue(field: TextField, value: string): void {
  const view = field.ownerDocument.defaultView!;
  const prototype =
    field.localName === "textarea"
      ? view.HTMLTextAreaElement.prototype
      : view.HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(prototype, "value")!.set!.call(field, value);
  field.dispatchEvent(new view.Event("input", { bubbles: true }));
}
