// The rows of the collection tree: one section per collection with its heading, folder rows and
// request rows. Every node carries the data attributes the drop-target search and the context
// menu read, so the handlers are shared by all rows and a row renders again only when what it
// shows changes.
import { ChevronDown, ChevronRight, Folder, Loader2, Settings } from "lucide-react";
import { memo, useMemo, type DragEvent, type KeyboardEvent, type MouseEvent } from "react";
import { translate } from "../core/i18n";
import type { Collection, SavedRequest } from "../core/workspace";
import { dropFeedback, type DropTarget } from "./treeDrag";
import { collectionRows, folderIndent, requestIndent, type TreeRow } from "./treeRows";
import type { RowDragHandlers } from "./useRequestDrag";

export interface TreeHandlers {
  select(event: MouseEvent<HTMLElement>): void;
  toggle(key: string): void;
  manage(collectionId: string): void;
  contextMenu(event: MouseEvent<HTMLElement>): void;
  keyDown(event: KeyboardEvent<HTMLElement>): void;
  drag: RowDragHandlers;
}

const noPlatformDrag = (event: DragEvent) => event.preventDefault();

function Chevron({ collapsed }: { collapsed: boolean }) {
  const Icon = collapsed ? ChevronRight : ChevronDown;
  return <Icon className="tree-chevron" size={14} aria-hidden="true" />;
}

interface HeadingProps {
  collection: Collection;
  collapsed: boolean;
  feedback: string;
  handlers: TreeHandlers;
}

function CollectionHeading({ collection, collapsed, feedback, handlers }: HeadingProps) {
  const { id, name } = collection;
  const manageLabel = translate("{0} koleksiyonunu düzenle", [name]);
  return (
    <div
      className={`collection-heading${feedback}`}
      data-request-drop="folder"
      data-drop-key={id}
      data-collection-id={id}
      data-folder=""
      onContextMenu={handlers.contextMenu}
      onKeyDown={handlers.keyDown}
    >
      <button
        type="button"
        className="collection-title"
        aria-haspopup="menu"
        aria-expanded={!collapsed}
        onClick={() => handlers.toggle(id)}
      >
        <Chevron collapsed={collapsed} />
        <Folder className="tree-folder-icon" size={15} aria-hidden="true" />
        <span className="tree-name">{name}</span>
        <small className="tree-count">{collection.requests.length}</small>
      </button>
      <button
        type="button"
        className="icon subtle"
        title={manageLabel}
        aria-label={manageLabel}
        onClick={() => handlers.manage(id)}
      >
        <Settings size={14} aria-hidden="true" />
      </button>
    </div>
  );
}

interface FolderRowProps {
  collectionId: string;
  row: Extract<TreeRow, { kind: "folder" }>;
  feedback: string;
  handlers: TreeHandlers;
}

const FolderRow = memo(function FolderRow({
  collectionId,
  row,
  feedback,
  handlers,
}: FolderRowProps) {
  return (
    <button
      type="button"
      className={`tree-folder${feedback}`}
      style={{ paddingLeft: folderIndent(row.depth) }}
      aria-haspopup="menu"
      aria-expanded={!row.collapsed}
      data-request-drop="folder"
      data-drop-key={row.key}
      data-collection-id={collectionId}
      data-folder={row.path}
      onClick={() => handlers.toggle(row.key)}
      onContextMenu={handlers.contextMenu}
      onKeyDown={handlers.keyDown}
    >
      <Chevron collapsed={row.collapsed} />
      <Folder className="tree-folder-icon" size={14} aria-hidden="true" />
      <span className="tree-name">{row.name}</span>
      <small className="tree-count">{row.count}</small>
    </button>
  );
});

interface RequestRowProps {
  collectionId: string;
  request: SavedRequest;
  depth: number;
  selected: boolean;
  busy: boolean;
  dragging: boolean;
  feedback: string;
  handlers: TreeHandlers;
}

const RequestRow = memo(function RequestRow(props: RequestRowProps) {
  const { request, handlers } = props;
  const className =
    "request-item" +
    (props.selected ? " selected" : "") +
    (props.dragging ? " request-dragging" : "") +
    props.feedback;
  return (
    <button
      type="button"
      className={className}
      style={{ paddingLeft: requestIndent(props.depth) }}
      title={translate("Sıralamak veya akışa adım eklemek için sürükleyin · Alt+↑ / Alt+↓")}
      aria-keyshortcuts="Alt+ArrowUp Alt+ArrowDown"
      aria-haspopup="menu"
      draggable={false}
      data-request-drop="request"
      data-drop-key={request.id}
      data-collection-id={props.collectionId}
      data-folder={request.folder}
      data-request-id={request.id}
      onClick={handlers.select}
      onContextMenu={handlers.contextMenu}
      onKeyDown={handlers.keyDown}
      onDragStart={noPlatformDrag}
      {...handlers.drag}
    >
      <span className={`method method-${request.method.toLowerCase()}`}>{request.method}</span>
      <span className="tree-name">{request.name}</span>
      {props.busy && <Loader2 className="spin" size={13} aria-hidden="true" />}
    </button>
  );
});

export interface CollectionSectionProps {
  collection: Collection;
  search: string;
  collapsed: ReadonlySet<string>;
  // The following name a request or node only when it lies in this collection.
  activeId: string;
  busyId: string;
  draggingId: string;
  shown: DropTarget | null;
  handlers: TreeHandlers;
}

export const CollectionSection = memo(function CollectionSection(props: CollectionSectionProps) {
  const { collection, search, collapsed, shown, handlers } = props;
  const closed = collapsed.has(collection.id);
  const rows = useMemo(
    () => (closed ? [] : collectionRows(collection, search, collapsed)),
    [closed, collection, search, collapsed],
  );
  return (
    <div className="tree-collection">
      <CollectionHeading
        collection={collection}
        collapsed={closed}
        feedback={dropFeedback(collection.id, shown)}
        handlers={handlers}
      />
      {rows.map((row) =>
        row.kind === "folder" ? (
          <FolderRow
            key={`f:${row.key}`}
            collectionId={collection.id}
            row={row}
            feedback={dropFeedback(row.key, shown)}
            handlers={handlers}
          />
        ) : (
          <RequestRow
            key={`r:${row.request.id}`}
            collectionId={collection.id}
            request={row.request}
            depth={row.depth}
            selected={row.request.id === props.activeId}
            busy={row.request.id === props.busyId}
            dragging={row.request.id === props.draggingId}
            feedback={dropFeedback(row.request.id, shown)}
            handlers={handlers}
          />
        ),
      )}
    </div>
  );
});
