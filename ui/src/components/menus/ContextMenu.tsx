import { Fragment, useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { createPortal } from "react-dom";
import { translate } from "../../core/i18n";
import { useDraft } from "../../hooks/useDraft";
import { actionIcons, type MenuAction, type MenuItem } from "./actionIcons";
import { placeMenu } from "./menuPlacement";

export interface ContextMenuProps {
  x: number;
  y: number;
  title: string;
  items: readonly MenuItem[];
  onAction: (action: MenuAction) => void;
  onClose: () => void;
}

function enabledItems(menu: HTMLElement): HTMLButtonElement[] {
  return [...menu.querySelectorAll<HTMLButtonElement>('[role="menuitem"]:not(:disabled)')];
}

// The position of the item that a navigation key moves to, or -1 when the key does not navigate.
// From outside the items, the arrows enter at the first or the last.
function targetIndex(key: string, current: number, count: number): number {
  switch (key) {
    case "ArrowDown":
      return current < 0 ? 0 : (current + 1) % count;
    case "ArrowUp":
      return current < 0 ? count - 1 : (current - 1 + count) % count;
    case "Home":
      return 0;
    case "End":
      return count - 1;
    default:
      return -1;
  }
}

// A menu of actions at a point of the window, drawn over everything at the end of the body. While
// it is open no update installs.
export function ContextMenu({ x, y, title, items, onAction, onClose }: ContextMenuProps) {
  const menuRef = useRef<HTMLDivElement>(null);
  const [position, setPosition] = useState({ left: x, top: y });
  const [returnTo] = useState(() => document.activeElement);
  useDraft(true);

  useLayoutEffect(() => {
    const menu = menuRef.current!;
    const box = menu.getBoundingClientRect();
    setPosition(placeMenu(x, y, box, { width: window.innerWidth, height: window.innerHeight }));
    enabledItems(menu)[0]?.focus({ preventScroll: true });
    // Runs before the menu leaves the document, while the focus can still be seen inside it.
    return () => {
      if (menu.contains(document.activeElement) && returnTo instanceof HTMLElement) {
        returnTo.focus({ preventScroll: true });
      }
    };
  }, [x, y, returnTo]);

  useEffect(() => {
    const outside = (event: Event) => {
      if (!menuRef.current?.contains(event.target as Node)) onClose();
    };
    const early = { capture: true, passive: true };
    document.addEventListener("pointerdown", outside, early);
    document.addEventListener("wheel", outside, early);
    window.addEventListener("resize", onClose);
    window.addEventListener("blur", onClose);
    return () => {
      document.removeEventListener("pointerdown", outside, early);
      document.removeEventListener("wheel", outside, early);
      window.removeEventListener("resize", onClose);
      window.removeEventListener("blur", onClose);
    };
  }, [onClose]);

  // The menu is drawn elsewhere in the document but sits inside its caller in the component tree:
  // the keys it handles and its clicks stop here, so that the element around the caller (a tree
  // row, a tab) does not act on them as well.
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === "Escape" || event.key === "Tab") {
      event.preventDefault();
      event.stopPropagation();
      onClose();
      return;
    }
    const enabled = enabledItems(event.currentTarget);
    const current = enabled.indexOf(document.activeElement as HTMLButtonElement);
    const next = enabled.length > 0 ? targetIndex(event.key, current, enabled.length) : -1;
    if (next < 0) return;
    event.preventDefault();
    event.stopPropagation();
    enabled[next].focus();
  };

  return createPortal(
    <div
      ref={menuRef}
      className="tree-context-menu"
      role="menu"
      aria-label={translate("{0} işlemleri", [title])}
      style={{ position: "fixed", left: position.left, top: position.top }}
      onContextMenu={(event) => event.preventDefault()}
      onKeyDown={onKeyDown}
      onClick={(event) => event.stopPropagation()}
    >
      <div className="context-menu-title">{title}</div>
      {items.map((item, index) => {
        const Icon = actionIcons[item.action];
        return (
          <Fragment key={index}>
            {item.separator && <div role="separator" className="context-menu-separator" />}
            <button
              type="button"
              role="menuitem"
              disabled={item.disabled}
              className={item.action === "delete" ? "destructive" : undefined}
              onClick={() => {
                onClose();
                onAction(item.action);
              }}
            >
              <Icon size={15} aria-hidden="true" />
              {item.label}
            </button>
          </Fragment>
        );
      })}
    </div>,
    document.body,
  );
}
