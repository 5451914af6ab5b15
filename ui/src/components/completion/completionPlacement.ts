// Where the completion list of a field is drawn: below the field, or above it when it would not
// fit below, and never past the window's sides.
export const entryHeight = 36;
export const listPadding = 8;
export const listMaxHeight = 224;
export const listMinWidth = 260;
export const listMaxWidth = 360;
const edge = 8;
const gap = 4;

export interface FieldBox {
  left: number;
  top: number;
  bottom: number;
  width: number;
}

export interface ListPlacement {
  left: number;
  top: number;
  width: number;
}

export function placeCompletionList(
  field: FieldBox,
  entries: number,
  window: { width: number; height: number },
): ListPlacement {
  const height = Math.min(entries * entryHeight + listPadding, listMaxHeight);
  const width = Math.max(listMinWidth, Math.min(field.width, listMaxWidth));
  const below = field.bottom + height <= window.height;
  return {
    left: Math.max(edge, Math.min(field.left, window.width - width - edge)),
    top: below ? field.bottom + gap : Math.max(edge, field.top - height - gap),
    width,
  };
}
