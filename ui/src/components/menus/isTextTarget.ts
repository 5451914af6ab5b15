// Whether an event happened in something the user types into: such events belong to the text
// menu, not to the menu of the element around the field.
const nonTextInputs = new Set(["checkbox", "radio", "button"]);

export function isTextTarget(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target.closest("textarea")) return true;
  const input = target.closest("input");
  if (input && !nonTextInputs.has(input.type)) return true;
  return target.closest('[contenteditable="true"]') !== null;
}
