import {
  createElement,
  useCallback,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent,
  type ReactElement,
} from "react";
import type { MenuAction, MenuItem } from "./actionIcons";
import { ContextMenu } from "./ContextMenu";
import { isTextTarget } from "./isTextTarget";

export interface OpenMenu {
  x: number;
  y: number;
  title: string;
  items: readonly MenuItem[];
}

export interface ContextMenuBinding {
  onContextMenu: (event: MouseEvent<HTMLElement>) => void;
  onKeyDown: (event: KeyboardEvent<HTMLElement>) => void;
  "aria-haspopup": "menu";
}

// A menu's items, or what builds them when the menu opens (for an element drawn often whose
// menu is seldom opened).
export type MenuItems = readonly MenuItem[] | (() => readonly MenuItem[]);

export interface ContextMenuControl {
  bind: (title: string, items: MenuItems) => ContextMenuBinding;
  open: (x: number, y: number, title: string, items: readonly MenuItem[]) => void;
  close: () => void;
  // The open menu, to be rendered by the caller; null while none is open.
  menu: ReactElement | null;
}

// The keyboard's menu key, or Shift + F10.
export function isMenuKey(event: { key: string; shiftKey: boolean }): boolean {
  return event.key === "ContextMenu" || (event.shiftKey && event.key === "F10");
}

// One menu of actions for the elements of a component. Right clicks and menu keys inside text
// fields are left to the text menu.
export function useContextMenu(): ContextMenuControl {
  const [state, setState] = useState<(OpenMenu & { serial: number }) | null>(null);
  const serial = useRef(0);

  const open = useCallback((x: number, y: number, title: string, items: readonly MenuItem[]) => {
    serial.current += 1;
    setState({ x, y, title, items, serial: serial.current });
  }, []);
  const close = useCallback(() => setState(null), []);

  const bind = useCallback(
    (title: string, items: MenuItems): ContextMenuBinding => ({
      onContextMenu: (event) => {
        if (event.defaultPrevented || isTextTarget(event.target)) return;
        event.preventDefault();
        event.stopPropagation();
        event.currentTarget.focus({ preventScroll: true });
        open(event.clientX, event.clientY, title, typeof items === "function" ? items() : items);
      },
      onKeyDown: (event) => {
        if (isTextTarget(event.target) || !isMenuKey(event)) return;
        event.preventDefault();
        event.stopPropagation();
        const box = event.currentTarget.getBoundingClientRect();
        open(box.left + 10, box.bottom, title, typeof items === "function" ? items() : items);
      },
      "aria-haspopup": "menu",
    }),
    [open],
  );

  const menu =
    state &&
    createElement(ContextMenu, {
      // Every opening is a menu of its own: fresh placement and focus.
      key: state.serial,
      x: state.x,
      y: state.y,
      title: state.title,
      items: state.items,
      onAction: (action: MenuAction) =>
        state.items.find((item) => item.action === action)?.onSelect?.(),
      onClose: close,
    });

  return { bind, open, close, menu };
}
