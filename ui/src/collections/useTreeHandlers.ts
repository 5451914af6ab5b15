// The handlers every row of the collection tree shares: selecting, collapsing, the node menus at
// the pointer or the keyboard's menu key, and Alt+ArrowUp / Alt+ArrowDown reordering. They read
// the tree's latest props and state through references, so they never change.
import { useMemo, type Dispatch, type RefObject, type SetStateAction } from "react";
import type { MenuItem } from "../components/menus/actionIcons";
import { isMenuKey } from "../components/menus/useContextMenu";
import type { Collection } from "../core/workspace";
import { nodeTarget, treeMenuItems, type TreeAction } from "./treeMenu";
import { requestsUnder, targetTitle, type MoveAnchor, type TreeTarget } from "./treeOperations";
import { collectionOf, folderKey, reorderAnchor } from "./treeRows";
import type { TreeHandlers } from "./TreeRows";
import type { RowDragHandlers } from "./useRequestDrag";

export type Collapsed = ReadonlySet<string>;

export function toggled(keys: Collapsed, key: string): Collapsed {
  const next = new Set(keys);
  if (!next.delete(key)) next.add(key);
  return next;
}

// What the handlers read of the tree's props, always the latest.
export interface TreeHandlerProps {
  collections: readonly Collection[];
  // The request being sent now, if any.
  busyId: string | null;
  onSelect(requestId: string): void;
  onMove(requestId: string, collectionId: string, folder: string, anchor?: MoveAnchor): void;
  onManage(collectionId: string): void;
  onAction(target: TreeTarget, action: TreeAction): void;
}

export interface TreeHandlerSources {
  latest: RefObject<TreeHandlerProps>;
  current: RefObject<{ collapsed: Collapsed; search: string }>;
  setCollapsed: Dispatch<SetStateAction<Collapsed>>;
  openMenu(x: number, y: number, title: string, items: readonly MenuItem[]): void;
  drag: RowDragHandlers;
}

export function useTreeHandlers(sources: TreeHandlerSources): TreeHandlers {
  const { latest, current, setCollapsed, openMenu: openMenuAt, drag } = sources;
  return useMemo<TreeHandlers>(() => {
    const toggle = (key: string) => setCollapsed((keys) => toggled(keys, key));
    const openMenu = (node: HTMLElement, x: number, y: number) => {
      const target = nodeTarget(node.dataset);
      const collection = latest.current.collections.find((c) => c.id === target?.collectionId);
      if (!target || !collection) return;
      const key =
        target.kind === "folder" ? folderKey(target.collectionId, target.path) : collection.id;
      const busyId = latest.current.busyId;
      const busy = requestsUnder(collection, target).some((request) => request.id === busyId);
      const items = treeMenuItems(target, {
        collapsed: current.current.collapsed.has(key),
        busy,
      });
      const act = (action: TreeAction) => () => latest.current.onAction(target, action);
      openMenuAt(
        x,
        y,
        targetTitle(collection, target),
        items.map((item) => ({
          ...item,
          onSelect: item.action === "toggle" ? () => toggle(key) : act(item.action as TreeAction),
        })),
      );
    };
    // The moved row keeps the focus: the renderer gives it back after moving the element.
    const reorder = (requestId: string, direction: "up" | "down") => {
      const collection = collectionOf(latest.current.collections, requestId);
      if (!collection) return;
      const anchor = reorderAnchor(collection, requestId, current.current.search, direction);
      if (!anchor) return;
      const folder = collection.requests.find((request) => request.id === requestId)!.folder;
      latest.current.onMove(requestId, collection.id, folder, anchor);
    };
    return {
      select: (event) => latest.current.onSelect(event.currentTarget.dataset.requestId!),
      toggle,
      manage: (collectionId) => latest.current.onManage(collectionId),
      contextMenu: (event) => {
        if (event.defaultPrevented) return;
        event.preventDefault();
        event.stopPropagation();
        const node = event.currentTarget;
        const focusable = node instanceof HTMLButtonElement ? node : node.querySelector("button");
        focusable?.focus({ preventScroll: true });
        openMenu(node, event.clientX, event.clientY);
      },
      keyDown: (event) => {
        const node = event.currentTarget;
        if (isMenuKey(event)) {
          event.preventDefault();
          event.stopPropagation();
          const box = node.getBoundingClientRect();
          openMenu(node, box.left + 24, box.bottom);
          return;
        }
        const requestId = node.dataset.requestId;
        if (!requestId || !event.altKey) return;
        if (event.key !== "ArrowUp" && event.key !== "ArrowDown") return;
        event.preventDefault();
        reorder(requestId, event.key === "ArrowUp" ? "up" : "down");
      },
      drag,
    };
  }, [latest, current, setCollapsed, openMenuAt, drag]);
}
