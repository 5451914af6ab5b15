// The desktop engine hands the page pointer events and key events through separate queues. When
// the page falls behind a fast typist, a click can reach the page before keys typed ahead of it,
// and those keys would land in the field the click focused. Every event carries the time the
// display server made it, so a key that arrives after a click it came before is sent back to the
// text field that had the focus when it was typed.

import { textFieldAt, writeFieldValue, type TextField } from "./fieldValue";

// A click as the page took it: when it was made, and the text field focused just before it.
export interface Click {
  at: number;
  field: TextField | null;
}

export type TypedEdit =
  { kind: "insert"; text: string } | { kind: "erase"; direction: "backward" | "forward" };

// A key older than this is not taken for one held up behind a click.
const longestDelay = 10_000;
const clicksKept = 32;

// The text field `element` is, when it has a caret to type at (number and email fields have none).
export function caretFieldOf(element: Element | null): TextField | null {
  const field = textFieldAt(element);
  return field && field.selectionStart !== null ? field : null;
}

// The earliest click made after a key made at `keyAt`: the key belongs to the field focused
// before that click. None when the key came after every click the page has taken.
export function clickAfter(clicks: readonly Click[], keyAt: number): Click | undefined {
  return clicks.find((click) => click.at > keyAt && click.at - keyAt <= longestDelay);
}

// Keeps the clicks a held-up key can still be behind: the newest few, within the longest delay.
export function withClick(clicks: readonly Click[], click: Click): Click[] {
  return [...clicks, click].filter((kept) => click.at - kept.at <= longestDelay).slice(-clicksKept);
}

type KeyFacts = Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "altKey" | "isComposing">;

// What a key does to a text field by itself: types one character or erases one. Keys held with
// a modifier, keys of an input method and every other key are left to the page.
export function typedEdit(key: KeyFacts): TypedEdit | null {
  if (key.ctrlKey || key.metaKey || key.altKey || key.isComposing) return null;
  if (key.key === "Backspace") return { kind: "erase", direction: "backward" };
  if (key.key === "Delete") return { kind: "erase", direction: "forward" };
  return [...key.key].length === 1 ? { kind: "insert", text: key.key } : null;
}

const isHighSurrogate = (unit: number) => unit >= 0xd800 && unit <= 0xdbff;
const isLowSurrogate = (unit: number) => unit >= 0xdc00 && unit <= 0xdfff;

// The range one erase removes when nothing is selected: a whole character either side.
function erasedRange(value: string, caret: number, direction: "backward" | "forward") {
  if (direction === "backward") {
    const pair = caret >= 2 && isLowSurrogate(value.charCodeAt(caret - 1));
    const pairWhole = pair && isHighSurrogate(value.charCodeAt(caret - 2));
    return [Math.max(0, caret - (pairWhole ? 2 : 1)), caret] as const;
  }
  const pairWhole =
    isHighSurrogate(value.charCodeAt(caret)) && isLowSurrogate(value.charCodeAt(caret + 1));
  return [caret, Math.min(value.length, caret + (pairWhole ? 2 : 1))] as const;
}

// Does `edit` at the field's caret, as the key would have, and tells the page as typing does.
export function applyEdit(field: TextField, edit: TypedEdit): void {
  if (field.disabled || field.readOnly) return;
  const value = field.value;
  const start = field.selectionStart ?? value.length;
  const end = field.selectionEnd ?? start;
  const [from, to] =
    edit.kind === "insert" || start !== end
      ? [start, end]
      : erasedRange(value, start, edit.direction);
  const text = edit.kind === "insert" ? edit.text : "";
  const next = value.slice(0, from) + text + value.slice(to);
  if (next === value) return;
  if (edit.kind === "insert" && field.maxLength >= 0 && next.length > field.maxLength) return;
  writeFieldValue(field, next);
  field.setSelectionRange(from + text.length, from + text.length);
}

// Watches the document of `win` for the life of the page; returns the function that stops it.
export function keepLateKeysInTheirField(win: Window): () => void {
  let clicks: Click[] = [];
  const onPointerDown = (event: PointerEvent) => {
    if (!event.isTrusted) return;
    clicks = withClick(clicks, {
      at: event.timeStamp,
      field: caretFieldOf(win.document.activeElement),
    });
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (!event.isTrusted) return;
    const edit = typedEdit(event);
    const click = edit && clickAfter(clicks, event.timeStamp);
    if (!edit || !click || click.field === win.document.activeElement) return;
    if (click.field && !click.field.isConnected) return;
    // Typed while no text field had the focus, the key would have typed nowhere.
    event.preventDefault();
    event.stopImmediatePropagation();
    if (click.field) applyEdit(click.field, edit);
  };
  win.addEventListener("pointerdown", onPointerDown, true);
  win.addEventListener("keydown", onKeyDown, true);
  return () => {
    win.removeEventListener("pointerdown", onPointerDown, true);
    win.removeEventListener("keydown", onKeyDown, true);
  };
}
