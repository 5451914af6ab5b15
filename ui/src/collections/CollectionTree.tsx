// The sidebar view of the workspace: collections, folders and requests, with the search filter,
// collapsing, a context menu on every node, keyboard reordering and pointer drags of requests.
// The tree changes nothing itself: it reports selections, moves and menu actions.
import {
  useDeferredValue,
  useEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type SetStateAction,
} from "react";
import { isMenuKey, useContextMenu } from "../app/menus/useContextMenu";
import { folderChain, type Collection } from "../core/workspace";
import type { RequestDragEvent } from "./treeDrag";
import { treeMenuItems, nodeTarget, type TreeAction } from "./treeMenu";
import { requestsUnder, targetTitle, type MoveAnchor, type TreeTarget } from "./treeOperations";
import { collectionOf, folderKey, reorderAnchor } from "./treeRows";
import { CollectionSection, type TreeHandlers } from "./TreeRows";
import { useRefocusAfterMove } from "./useRefocusAfterMove";
import { useRequestDrag } from "./useRequestDrag";

export interface CollectionTreeProps {
  collections: readonly Collection[];
  activeId: string;
  // The request being sent now, if any.
  busyId: string | null;
  search: string;
  // The page shown; a change closes the menu and cancels a drag.
  navigationKey: string;
  onSelect(requestId: string): void;
  onMove(requestId: string, collectionId: string, folder: string, anchor?: MoveAnchor): void;
  onManage(collectionId: string): void;
  onAction(target: TreeTarget, action: TreeAction): void;
  // True while a drag is active or a menu is open; false when the tree goes away.
  onInteractionChange(active: boolean): void;
  onRequestDrag(event: RequestDragEvent): void;
}

type Collapsed = ReadonlySet<string>;

function toggled(keys: Collapsed, key: string): Collapsed {
  const next = new Set(keys);
  if (!next.delete(key)) next.add(key);
  return next;
}

// Whenever another request becomes active, its collection and folders open, so it can be seen.
function useExpandActive(
  activeId: string,
  collections: readonly Collection[],
  setCollapsed: Dispatch<SetStateAction<Collapsed>>,
) {
  const latest = useRef(collections);
  latest.current = collections;
  useEffect(() => {
    const owner = collectionOf(latest.current, activeId);
    const request = owner?.requests.find((r) => r.id === activeId);
    if (!owner || !request) return;
    const keys = [
      owner.id,
      ...folderChain(request.folder).map((path) => folderKey(owner.id, path)),
    ];
    setCollapsed((current) =>
      keys.some((key) => current.has(key))
        ? new Set([...current].filter((key) => !keys.includes(key)))
        : current,
    );
  }, [activeId, setCollapsed]);
}

export function CollectionTree(props: CollectionTreeProps) {
  const treeRef = useRef<HTMLDivElement>(null);
  const latest = useRef(props);
  latest.current = props;
  // Typing stays quick in a large workspace: the rows follow the search a moment later.
  const search = useDeferredValue(props.search);
  const [collapsed, setCollapsed] = useState<Collapsed>(() => new Set());
  const shown = useRef({ collapsed, search });
  shown.current = { collapsed, search };
  const menu = useContextMenu();
  const drag = useRequestDrag({
    treeRef,
    onMove: props.onMove,
    onRequestDrag: props.onRequestDrag,
    onStart: menu.close,
  });
  const refocus = useRefocusAfterMove(props.collections);
  useExpandActive(props.activeId, props.collections, setCollapsed);

  const navigationKey = useRef(props.navigationKey);
  useEffect(() => {
    if (navigationKey.current === props.navigationKey) return;
    navigationKey.current = props.navigationKey;
    menu.close();
    drag.cancel();
  });

  const interacting = drag.view.draggingId !== null || menu.menu !== null;
  const reported = useRef(false);
  useEffect(() => {
    if (reported.current === interacting) return;
    reported.current = interacting;
    latest.current.onInteractionChange(interacting);
  }, [interacting]);
  useEffect(() => () => latest.current.onInteractionChange(false), []);

  const handlers = useMemo<TreeHandlers>(() => {
    const toggle = (key: string) => setCollapsed((current) => toggled(current, key));
    const openMenu = (node: HTMLElement, x: number, y: number) => {
      const target = nodeTarget(node.dataset);
      const collection = latest.current.collections.find((c) => c.id === target?.collectionId);
      if (!target || !collection) return;
      const key =
        target.kind === "folder" ? folderKey(target.collectionId, target.path) : collection.id;
      const busyId = latest.current.busyId;
      const busy = requestsUnder(collection, target).some((request) => request.id === busyId);
      const items = treeMenuItems(target, { collapsed: shown.current.collapsed.has(key), busy });
      const act = (action: TreeAction) => () => latest.current.onAction(target, action);
      menu.open(
        x,
        y,
        targetTitle(collection, target),
        items.map((item) => ({
          ...item,
          onSelect: item.action === "toggle" ? () => toggle(key) : act(item.action as TreeAction),
        })),
      );
    };
    const reorder = (row: HTMLElement, requestId: string, direction: "up" | "down") => {
      const collection = collectionOf(latest.current.collections, requestId);
      if (!collection) return;
      const anchor = reorderAnchor(collection, requestId, shown.current.search, direction);
      if (!anchor) return;
      const folder = collection.requests.find((request) => request.id === requestId)!.folder;
      refocus(row);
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
        reorder(node, requestId, event.key === "ArrowUp" ? "up" : "down");
      },
      drag: drag.rowHandlers,
    };
  }, [drag.rowHandlers, menu.open, refocus]);

  const { collections, activeId, busyId } = props;
  const activeOwner = collectionOf(collections, activeId)?.id;
  const busyOwner = collectionOf(collections, busyId ?? "")?.id;
  const { draggingId, shown: target } = drag.view;
  const draggingOwner = collectionOf(collections, draggingId ?? "")?.id;
  return (
    <div className="collection-tree" ref={treeRef} {...drag.treeHandlers}>
      {collections.map((collection) => (
        <CollectionSection
          key={collection.id}
          collection={collection}
          search={search}
          collapsed={collapsed}
          activeId={collection.id === activeOwner ? activeId : ""}
          busyId={collection.id === busyOwner ? busyId! : ""}
          draggingId={collection.id === draggingOwner ? draggingId! : ""}
          shown={target?.collectionId === collection.id ? target : null}
          handlers={handlers}
        />
      ))}
      {menu.menu}
    </div>
  );
}
