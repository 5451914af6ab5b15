// One row of the table view: drag handle, send check box, fold button and key, type, value and
// actions, indented by its depth.
import { ChevronDown, ChevronRight, GripVertical, Plus, Trash2 } from "lucide-react";
import type { KeyboardEvent } from "react";
import type { ContextMenuBinding } from "../../components/menus/useContextMenu";
import { translate } from "../../core/i18n";
import type { JsonKind } from "../jsonTree";
import type { DropEdge } from "../jsonTreeEdits";
import { KindSelect, ValueCell } from "./JsonRowCells";
import { rowIndent, type JsonRow } from "./tableRows";
import type { DragReorder } from "./useDragReorder";

export interface RowActions {
  setKey(row: JsonRow, key: string): void;
  setText(row: JsonRow, text: string): void;
  setEnabled(row: JsonRow, enabled: boolean): void;
  setKind(row: JsonRow, kind: JsonKind): void;
  add(row: JsonRow): void;
  remove(row: JsonRow): void;
  swap(row: JsonRow, direction: -1 | 1): void;
  toggle(row: JsonRow): void;
  next(row: JsonRow): void;
  dynamic?: (row: JsonRow) => void;
}

export interface JsonTableRowProps {
  row: JsonRow;
  height: number;
  folded: boolean;
  invalid: boolean;
  dragging: boolean;
  dropEdge?: DropEdge;
  actions: RowActions;
  drag: DragReorder;
  menu: ContextMenuBinding;
}

const isContainer = (row: JsonRow) => row.node.kind === "object" || row.node.kind === "array";

function classes(props: JsonTableRowProps): string {
  let name = "json-row";
  if (props.row.excluded) name += " excluded";
  if (props.dragging) name += " dragging";
  if (props.dropEdge) name += ` drop-${props.dropEdge}`;
  return name;
}

function DragHandle({ row, invalid, actions, drag }: JsonTableRowProps) {
  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (!event.altKey || (event.key !== "ArrowUp" && event.key !== "ArrowDown")) return;
    event.preventDefault();
    actions.swap(row, event.key === "ArrowUp" ? -1 : 1);
  };
  return (
    <button
      type="button"
      className="icon subtle json-drag-handle"
      title={translate("{0} sırala · Sürükleyin veya Alt+↑ / Alt+↓", [row.label])}
      aria-label={translate("{0} sırala", [row.label])}
      disabled={invalid}
      onPointerDown={(event) => drag.down(event, row.entry!.id, row.path.slice(0, -1))}
      onPointerMove={drag.move}
      onPointerUp={drag.up}
      onPointerCancel={drag.cancel}
      onLostPointerCapture={drag.cancel}
      onKeyDown={onKeyDown}
    >
      <GripVertical size={14} aria-hidden="true" />
    </button>
  );
}

function SendBox({ row, actions }: JsonTableRowProps) {
  return (
    <input
      type="checkbox"
      aria-label={translate("{0} alanını gönder", [row.label])}
      title={translate(
        row.underExcluded ? "Üst alan gönderime kapalı" : "Bu alanı isteğe dahil et",
      )}
      checked={row.entry!.enabled !== false}
      disabled={row.underExcluded}
      onChange={(event) => actions.setEnabled(row, event.currentTarget.checked)}
    />
  );
}

function KeyCell(props: JsonTableRowProps) {
  const { row, folded, actions } = props;
  const Chevron = folded ? ChevronRight : ChevronDown;
  return (
    <div className="json-key-cell" style={{ paddingLeft: rowIndent(row.depth) }}>
      {isContainer(row) && (
        <button
          type="button"
          className="icon subtle json-fold"
          title={translate("{0} {1}", [row.label, translate(folded ? "genişlet" : "daralt")])}
          aria-expanded={!folded}
          onClick={() => actions.toggle(row)}
        >
          <Chevron size={14} aria-hidden="true" />
        </button>
      )}
      {row.parentKind === "object" ? (
        <input
          className="json-key-field"
          aria-label={translate("{0} anahtarı", [row.label])}
          spellCheck={false}
          value={row.entry!.key}
          onChange={(event) => actions.setKey(row, event.currentTarget.value)}
        />
      ) : (
        <span className="json-index">
          {row.parentKind === "array" ? `[${row.index}]` : translate("Kök")}
        </span>
      )}
    </div>
  );
}

export function JsonTableRow(props: JsonTableRowProps) {
  const { row, actions } = props;
  const entry = row.entry;
  return (
    <tr
      className={classes(props)}
      style={{ height: props.height }}
      data-row-key={row.key}
      data-json-entry={entry?.id}
      data-json-parent={entry ? row.parentKey : undefined}
      tabIndex={-1}
      {...props.menu}
    >
      <td className="json-handle-cell">{entry && <DragHandle {...props} />}</td>
      <td className="json-send-cell">{entry && <SendBox {...props} />}</td>
      <td>
        <KeyCell {...props} />
      </td>
      <td>
        <KindSelect row={row} onKind={(kind) => actions.setKind(row, kind)} />
      </td>
      <td className="json-value-cell">
        <ValueCell
          row={row}
          onText={(text) => actions.setText(row, text)}
          onNext={() => actions.next(row)}
          onDynamic={actions.dynamic && (() => actions.dynamic!(row))}
        />
      </td>
      <td className="json-actions">
        {isContainer(row) && (
          <button
            type="button"
            className="icon subtle"
            title={translate("{0} içine ekle", [row.label])}
            aria-label={translate("{0} içine ekle", [row.label])}
            onClick={() => actions.add(row)}
          >
            <Plus size={14} aria-hidden="true" />
          </button>
        )}
        {entry && (
          <button
            type="button"
            className="icon subtle"
            title={translate("{0} sil", [row.label])}
            aria-label={translate("{0} sil", [row.label])}
            onClick={() => actions.remove(row)}
          >
            <Trash2 size={14} aria-hidden="true" />
          </button>
        )}
      </td>
    </tr>
  );
}
