// The window-wide keyboard shortcuts: which action a key press asks for on the current page, and
// whether the browser's own action is prevented.
export type Page = "requests" | "flows" | "history" | "settings";

export type ShortcutAction =
  "palette" | "closeTab" | "settings" | "send" | "import" | "closeDialog";

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  defaultPrevented: boolean;
}

export interface Shortcut {
  action: ShortcutAction | null; // null: swallowed without an action
  prevent: boolean;
}

export function shortcutFor(event: KeyPress, page: Page): Shortcut | null {
  // An inner element (a completion list, a dialog) has handled this key already.
  if (event.defaultPrevented) return null;
  if (event.key === "Escape") {
    return page === "settings" ? null : { action: "closeDialog", prevent: false };
  }
  if (!event.ctrlKey && !event.metaKey) return null;
  switch (event.key) {
    case "k":
    case "K":
      return { action: "palette", prevent: true };
    case "w":
    case "W":
      return page === "requests" ? { action: "closeTab", prevent: true } : null;
    case ",":
      return { action: "settings", prevent: true };
    case "Enter":
      return { action: page === "requests" ? "send" : null, prevent: true };
    case "i": // with Shift the key arrives as "I", which opens nothing
      return { action: "import", prevent: true };
    default:
      return null;
  }
}
