// The menu of text fields and selected page text: what it offers for a target, and the clipboard
// actions behind its items. The document, the clipboard, the desktop's own clipboard reader and the
// error report come as arguments.
import { translate } from "../../core/i18n";
import { textFieldAt, writeFieldValue, type TextField } from "../fieldValue";
import type { MenuItem } from "./actionIcons";

// The part of the clipboard interface the menu uses; absent where the platform has none.
export type TextClipboard = Pick<Clipboard, "readText" | "writeText"> | undefined;

// The desktop's own reading of the clipboard's text: null when it holds none.
export type NativeTextReader = () => Promise<string | null>;

export interface TextMenuContext {
  document: Document;
  clipboard: TextClipboard;
  // Absent in the Browser preview, which has no desktop to ask.
  readNativeText?: NativeTextReader;
  // Receives the untranslated message of a failed action.
  report: (message: string) => void;
}

export const failedAtOnce = "Bu alanda işlem uygulanamadı. Klavye kısayolunu kullanabilirsin.";
export const clipboardRefused = "Panoya erişilemedi. Ctrl+C, X veya V kısayolunu kullanabilirsin.";

interface Snapshot {
  value: string;
  start: number;
  end: number;
}

// An action whose start throws (no clipboard at all) and one whose clipboard operation is refused
// later are told apart. Settles once the action has finished either way.
function attempt(context: TextMenuContext, action: () => Promise<unknown>): Promise<void> {
  let pending: Promise<unknown>;
  try {
    pending = action();
  } catch {
    context.report(failedAtOnce);
    return Promise.resolve();
  }
  return pending.then(
    () => undefined,
    () => context.report(clipboardRefused),
  );
}

// The text Paste inserts. On the desktop only its own reader is asked: the engine's reader holds
// the whole page until the clipboard's owner answers (a minute when a hung program owns it) and
// finds nothing when the owner offers its text only in the classic X formats (a terminal, xclip),
// while the desktop's reader finds both kinds and gives up after 3 s. The Browser preview has only
// the engine's. Rejects when no text is found; throws at once when there is no reader at all.
function clipboardText(
  clipboard: TextClipboard,
  readNative: NativeTextReader | undefined,
): Promise<string> {
  const read = readNative ?? (clipboard ? () => clipboard.readText() : undefined);
  if (!read) throw new Error("No clipboard to read");
  return new Promise<string | null>((resolve) => resolve(read())).then((text) => {
    if (text) return text;
    throw new Error("The clipboard holds no text");
  });
}

// Replaces the remembered selection with the text, unless the field changed since the menu opened
// (the clipboard answers later). The editing command keeps the field's own undo history; where it
// is missing, the value is written directly, within the field's maximum length.
export function replaceSelection(
  doc: Document,
  field: TextField,
  snapshot: Snapshot,
  text: string,
): void {
  if (!field.isConnected || field.value !== snapshot.value) return;
  if (field.disabled || field.readOnly) return;
  field.focus();
  try {
    field.setSelectionRange(snapshot.start, snapshot.end);
  } catch {
    // Fields such as number and email take no selection; the command below still applies.
  }
  if (typeof doc.execCommand === "function" && doc.execCommand("insertText", false, text)) return;
  const value = snapshot.value.slice(0, snapshot.start) + text + snapshot.value.slice(snapshot.end);
  if (field.maxLength >= 0 && value.length > field.maxLength) return;
  writeFieldValue(field, value);
}

function snapshotOf(field: TextField): Snapshot {
  const value = field.value;
  return { value, start: field.selectionStart ?? 0, end: field.selectionEnd ?? value.length };
}

function pasteInto(context: TextMenuContext, field: TextField, snapshot: Snapshot) {
  return clipboardText(context.clipboard, context.readNativeText).then((text) =>
    replaceSelection(context.document, field, snapshot, text),
  );
}

// The window's own Paste (its menu item, Ctrl+V, Shift+Insert, Ctrl+Shift+V): the clipboard's
// text replaces the selection of the focused text field, read and reported as the menu's Paste
// does. Settles once done; nothing happens outside an editable text field.
export function pasteIntoFocusedField(context: TextMenuContext): Promise<void> {
  const field = textFieldAt(context.document.activeElement);
  if (!field || field.readOnly || field.disabled) return Promise.resolve();
  const snapshot = snapshotOf(field);
  return attempt(context, () => pasteInto(context, field, snapshot));
}

function fieldItems(field: TextField, context: TextMenuContext): MenuItem[] {
  const { clipboard } = context;
  const snapshot = snapshotOf(field);
  const value = snapshot.value;
  const selected = value.slice(snapshot.start, snapshot.end);
  const nothingSelected = snapshot.start === snapshot.end;
  // A password is never put on the clipboard.
  const secret = field instanceof HTMLInputElement && field.type === "password";
  const editable = !field.readOnly && !field.disabled;
  const items: MenuItem[] = [];
  if (!secret) {
    items.push({
      action: "copy",
      label: translate("Kopyala"),
      disabled: nothingSelected,
      onSelect: () => attempt(context, () => clipboard!.writeText(selected)),
    });
  }
  if (editable && !secret) {
    items.push({
      action: "cut",
      label: translate("Kes"),
      disabled: nothingSelected,
      onSelect: () =>
        attempt(context, () =>
          clipboard!
            .writeText(selected)
            .then(() => replaceSelection(context.document, field, snapshot, "")),
        ),
    });
  }
  if (editable) {
    items.push({
      action: "paste",
      label: translate("Yapıştır"),
      onSelect: () => attempt(context, () => pasteInto(context, field, snapshot)),
    });
  }
  items.push({
    action: "select-all",
    label: translate("Tümünü seç"),
    separator: items.length > 0,
    onSelect: () => {
      field.focus();
      field.select();
    },
  });
  return items;
}

// The items for a right click (or the menu key) on the target; none when there is nothing to
// offer.
export function textMenuItems(target: EventTarget | null, context: TextMenuContext): MenuItem[] {
  const field = textFieldAt(target);
  if (field) return fieldItems(field, context);
  const text = context.document.getSelection()?.toString() ?? "";
  if (text === "") return [];
  return [
    {
      action: "copy",
      label: translate("Seçili metni kopyala"),
      onSelect: () => attempt(context, () => context.clipboard!.writeText(text)),
    },
  ];
}
