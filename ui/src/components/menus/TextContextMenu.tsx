import { useEffect, useRef, useState } from "react";
import { readClipboardText } from "../../core/commands";
import { translate } from "../../core/i18n";
import { isDesktop, listenShellEvent } from "../../core/shell";
import { useLanguage } from "../../hooks/useLanguage";
import type { MenuAction, MenuItem } from "./actionIcons";
import { ContextMenu } from "./ContextMenu";
import { pasteIntoFocusedField, textMenuItems, type TextMenuContext } from "./textMenu";
import { isMenuKey } from "./useContextMenu";

interface OpenTextMenu {
  x: number;
  y: number;
  items: readonly MenuItem[];
  serial: number;
}

// Replaces the platform's context menu everywhere the interface's own menus do not: copy, cut,
// paste and select-all in text fields, copy for selected page text, and nothing elsewhere.
export function TextContextMenu() {
  const [menu, setMenu] = useState<OpenTextMenu | null>(null);
  const [error, setError] = useState<string | null>(null);
  const serial = useRef(0);
  useLanguage();

  useEffect(() => {
    const context: TextMenuContext = {
      document,
      clipboard: navigator.clipboard,
      readNativeText: isDesktop() ? readClipboardText : undefined,
      report: setError,
    };
    const show = (target: EventTarget | null, x: number, y: number) => {
      const items = textMenuItems(target, context);
      serial.current += 1;
      setMenu(items.length > 0 ? { x, y, items, serial: serial.current } : null);
    };
    const onContextMenu = (event: MouseEvent) => {
      if (event.defaultPrevented) return;
      event.preventDefault();
      show(event.target, event.clientX, event.clientY);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || !isMenuKey(event)) return;
      event.preventDefault();
      const target = event.target;
      const box = target instanceof Element ? target.getBoundingClientRect() : undefined;
      show(target, box?.left ?? 0, box?.bottom ?? 0);
    };
    document.addEventListener("contextmenu", onContextMenu);
    document.addEventListener("keydown", onKeyDown);
    const stopPasting = listenShellEvent("tolvane-paste", () => pasteIntoFocusedField(context));
    return () => {
      document.removeEventListener("contextmenu", onContextMenu);
      document.removeEventListener("keydown", onKeyDown);
      stopPasting();
    };
  }, []);

  const run = (action: MenuAction) =>
    menu?.items.find((item) => item.action === action)?.onSelect?.();

  return (
    <>
      {menu && (
        <ContextMenu
          key={menu.serial}
          x={menu.x}
          y={menu.y}
          title={translate("Metin")}
          items={menu.items}
          onAction={run}
          onClose={() => setMenu(null)}
        />
      )}
      {error !== null && (
        <div className="context-action-error" role="alert">
          <span>{translate(error)}</span>
          <button type="button" onClick={() => setError(null)}>
            {translate("Kapat")}
          </button>
        </div>
      )}
    </>
  );
}
