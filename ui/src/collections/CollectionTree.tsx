// The sidebar view of the workspace: collections, folders and requests, with the search filter,
// collapsing, a context menu on every node, keyboard reordering and pointer drags of requests.
// The tree changes nothing itself: it reports selections, moves and menu actions.
import {
  memo,
  useEffect,
  useMemo,
  useRef,
  useState,
  type Dispatch,
  type ReactNode,
  type SetStateAction,
} from "react";
import { useContextMenu } from "../components/menus/useContextMenu";
import { folderChain, type Collection } from "../core/workspace";
import { useLanguage } from "../hooks/useLanguage";
import { dropFeedback, type DragView, type RequestDragEvent } from "./treeDrag";
import { rowTops, visibleRange } from "./treeLayout";
import { collectionOf, folderKey, treeRows, type TreeRow } from "./treeRows";
import { CollectionHeading, FolderRow, RequestRow, type TreeHandlers } from "./TreeRows";
import { useRequestDrag } from "./useRequestDrag";
import { useTreeHandlers, type Collapsed, type TreeHandlerProps } from "./useTreeHandlers";
import { useTreeViewport } from "./useTreeViewport";

// The handlers' part (the collections and the node callbacks) and what the tree itself reads.
export interface CollectionTreeProps extends TreeHandlerProps {
  activeId: string;
  search: string;
  // The page shown; a change closes the menu and cancels a drag.
  navigationKey: string;
  // True while a drag is active or a menu is open; false when the tree goes away.
  onInteractionChange(active: boolean): void;
  onRequestDrag(event: RequestDragEvent): void;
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

// Drawn again only when its props change, and with the interface language.
export const CollectionTree = memo(function CollectionTree(props: CollectionTreeProps) {
  useLanguage();
  const treeRef = useRef<HTMLDivElement>(null);
  const latest = useRef(props);
  latest.current = props;
  const { search } = props;
  const [collapsed, setCollapsed] = useState<Collapsed>(() => new Set());
  const current = useRef({ collapsed, search });
  current.current = { collapsed, search };
  const menu = useContextMenu();
  const drag = useRequestDrag({
    treeRef,
    onMove: props.onMove,
    onRequestDrag: props.onRequestDrag,
    onStart: menu.close,
  });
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

  const handlers = useTreeHandlers({
    latest,
    current,
    setCollapsed,
    openMenu: menu.open,
    drag: drag.rowHandlers,
  });

  const rows = useMemo(
    () => treeRows(props.collections, search, collapsed),
    [props.collections, search, collapsed],
  );
  const tops = useMemo(() => rowTops(rows), [rows]);
  const viewport = useTreeViewport(treeRef);
  const { start, end } = visibleRange(tops, viewport.top, viewport.height);
  // The dragged row holds the pointer capture: it stays drawn while the tree scrolls away from
  // it, in its place among the others, since moving its element would end the capture.
  const dragged = drag.view.draggingId;
  const draggedAt =
    dragged === null ? -1 : rows.findIndex((row) => row.kind === "request" && row.key === dragged);
  const drawn: number[] = [];
  if (draggedAt >= 0 && draggedAt < start) drawn.push(draggedAt);
  for (let index = start; index < end; index += 1) drawn.push(index);
  if (draggedAt >= end) drawn.push(draggedAt);
  const state: RowState = { activeId: props.activeId, busyId: props.busyId, drag: drag.view };
  return (
    <div
      className="collection-tree"
      ref={treeRef}
      style={{ height: tops[rows.length] }}
      {...drag.treeHandlers}
    >
      {drawn.map((index) => treeRow(rows[index], tops[index], state, handlers))}
      {menu.menu}
    </div>
  );
});

interface RowState {
  activeId: string;
  busyId: string | null;
  drag: DragView;
}

function treeRow(row: TreeRow, top: number, state: RowState, handlers: TreeHandlers): ReactNode {
  const feedback = dropFeedback(row.key, state.drag.shown);
  switch (row.kind) {
    case "collection":
      return (
        <CollectionHeading
          key={`c:${row.key}`}
          collection={row.collection}
          collapsed={row.collapsed}
          top={top}
          feedback={feedback}
          handlers={handlers}
        />
      );
    case "folder":
      return (
        <FolderRow
          key={`f:${row.key}`}
          row={row}
          top={top}
          feedback={feedback}
          handlers={handlers}
        />
      );
    case "request":
      return (
        <RequestRow
          key={`r:${row.key}`}
          collectionId={row.collectionId}
          request={row.request}
          depth={row.depth}
          top={top}
          selected={row.key === state.activeId}
          busy={row.key === state.busyId}
          dragging={row.key === state.drag.draggingId}
          feedback={feedback}
          handlers={handlers}
        />
      );
  }
}
