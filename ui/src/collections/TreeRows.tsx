// The rows of the collection tree: collection headings, folder rows and request rows, each placed
// at its own top. Every node carries the data attributes the drop-target search and the context
// menu read, so the handlers are shared by all rows and a row renders again only when what it
// shows changes, the interface language included (its titles and grouped counts).
import { ChevronDown, ChevronRight, Folder, Loader2, Settings } from "lucide-react";
import { memo, type DragEvent, type KeyboardEvent, type MouseEvent } from "react";
import { formatNumber, translate } from "../core/i18n";
import type { Collection, SavedRequest } from "../core/workspace";
import { useLanguage } from "../hooks/useLanguage";
import { headingHeight, rowHeight } from "./treeLayout";
import { folderIndent, requestIndent, type TreeRow } from "./treeRows";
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

const placed = (top: number, height: number) => ({ top, height });

function Chevron({ collapsed }: { collapsed: boolean }) {
  const Icon = collapsed ? ChevronRight : ChevronDown;
  return <Icon className="tree-chevron" size={14} aria-hidden="true" />;
}

interface HeadingProps {
  collection: Collection;
  collapsed: boolean;
  top: number;
  feedback: string;
  handlers: TreeHandlers;
}

export const CollectionHeading = memo(function CollectionHeading(props: HeadingProps) {
  useLanguage();
  const { collection, collapsed, handlers } = props;
  const { id, name } = collection;
  const manageLabel = translate("{0} koleksiyonunu düzenle", [name]);
  return (
    <div
      className={`collection-heading${props.feedback}`}
      style={placed(props.top, headingHeight)}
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
        <small className="tree-count">{formatNumber(collection.requests.length)}</small>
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
});

interface FolderRowProps {
  row: Extract<TreeRow, { kind: "folder" }>;
  top: number;
  feedback: string;
  handlers: TreeHandlers;
}

export const FolderRow = memo(function FolderRow({ row, top, feedback, handlers }: FolderRowProps) {
  useLanguage();
  return (
    <button
      type="button"
      className={`tree-folder${feedback}`}
      style={{ ...placed(top, rowHeight), paddingLeft: folderIndent(row.depth) }}
      aria-haspopup="menu"
      aria-expanded={!row.collapsed}
      data-request-drop="folder"
      data-drop-key={row.key}
      data-collection-id={row.collectionId}
      data-folder={row.path}
      onClick={() => handlers.toggle(row.key)}
      onContextMenu={handlers.contextMenu}
      onKeyDown={handlers.keyDown}
    >
      <Chevron collapsed={row.collapsed} />
      <Folder className="tree-folder-icon" size={14} aria-hidden="true" />
      <span className="tree-name">{row.name}</span>
      <small className="tree-count">{formatNumber(row.count)}</small>
    </button>
  );
});

interface RequestRowProps {
  collectionId: string;
  request: SavedRequest;
  depth: number;
  top: number;
  selected: boolean;
  busy: boolean;
  dragging: boolean;
  feedback: string;
  handlers: TreeHandlers;
}

export const RequestRow = memo(function RequestRow(props: RequestRowProps) {
  useLanguage();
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
      style={{ ...placed(props.top, rowHeight), paddingLeft: requestIndent(props.depth) }}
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
