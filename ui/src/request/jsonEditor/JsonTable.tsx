// The table view: the unfolded rows of the tree, drawn only near the visible band, with row drags,
// the row menu and the move of the focus from value field to value field.
import { useLayoutEffect, useMemo, useRef } from "react";
import { visibleRange } from "../../collections/treeLayout";
import type { MenuItem } from "../../components/menus/actionIcons";
import { useContextMenu } from "../../components/menus/useContextMenu";
import { translate } from "../../core/i18n";
import type { JsonNode } from "../jsonTree";
import { moveEntry, swapEntry } from "../jsonTreeEdits";
import type { JsonEditorState } from "./editorState";
import { JsonTableRow, type RowActions } from "./JsonTableRow";
import { rowMenuItems, type RowCommand } from "./rowMenu";
import {
  addChild,
  changeKind,
  kindChangeNeedsConfirm,
  removeEntry,
  setEntryEnabled,
  setEntryKey,
  setScalarText,
} from "./tableEdits";
import { drawnPieces, jsonRowTops, jsonTableRows, nextValueRow, type JsonRow } from "./tableRows";
import { useDragReorder } from "./useDragReorder";
import type { JsonBodyEditorControl } from "./useJsonBodyEditor";
import { useVisibleBand } from "./useVisibleBand";

export interface JsonTableProps {
  state: JsonEditorState & { tree: JsonNode };
  editor: JsonBodyEditorControl;
  onFold(key: string, folded: boolean): void;
  // Opens the dynamic values for a string field: its text, and how to replace it.
  onDynamicValue?: (text: string, insert: (reference: string) => void) => void;
}

// The element to focus once its row is drawn: a row's value field or drag handle, or the table.
interface FocusRequest {
  key: string | null;
  part: "value" | "handle";
}

function focusTarget(scroller: HTMLElement, request: FocusRequest): HTMLElement | null {
  if (request.key === null) return scroller;
  const row = [...scroller.querySelectorAll<HTMLElement>("tr[data-row-key]")].find(
    (candidate) => candidate.dataset.rowKey === request.key,
  );
  const selector = request.part === "value" ? "[data-json-value]" : ".json-drag-handle";
  return row?.querySelector<HTMLElement>(selector) ?? null;
}

export function JsonTable({ state, editor, onFold, onDynamicValue }: JsonTableProps) {
  const { tree, collapsed, invalid } = state;
  const rows = useMemo(() => jsonTableRows(tree, collapsed), [tree, collapsed]);
  const tops = useMemo(() => jsonRowTops(rows), [rows]);
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const pendingFocus = useRef<FocusRequest | null>(null);
  const menu = useContextMenu();
  const drag = useDragReorder((_, id, target) => {
    editor.edit((root) => moveEntry(root, id, target.entryId, target.edge));
  }, true);
  const band = useVisibleBand(drag.tableRef, bodyRef);
  const { start, end } = visibleRange(tops, band.top, band.height);
  // The dragged row holds the pointer capture: it stays drawn when it scrolls out of the band.
  const dragged = useMemo(
    () =>
      drag.draggingId === null ? [] : [rows.findIndex((row) => row.entry?.id === drag.draggingId)],
    [rows, drag.draggingId],
  );

  useLayoutEffect(() => {
    const scroller = drag.tableRef.current;
    const request = pendingFocus.current;
    if (!scroller || !request) return;
    const target = focusTarget(scroller, request);
    if (!target) return;
    pendingFocus.current = null;
    target.focus();
  });

  // Brings the row into the drawn part of the table and focuses its part when it is drawn.
  const focusRow = (index: number, part: FocusRequest["part"]) => {
    const scroller = drag.tableRef.current;
    const request = { key: rows[index].key, part };
    const drawn = scroller && focusTarget(scroller, request);
    if (drawn) return drawn.focus();
    pendingFocus.current = request;
    if (!scroller || !bodyRef.current) return;
    const offset =
      bodyRef.current.getBoundingClientRect().top -
      scroller.getBoundingClientRect().top +
      scroller.scrollTop;
    scroller.scrollTop = offset + tops[index] - 40;
  };

  const actions: RowActions = {
    setKey: (row, key) => editor.edit((root) => setEntryKey(root, row.path, key)),
    setText: (row, text) => editor.edit((root) => setScalarText(root, row.path, text)),
    setEnabled: (row, enabled) => editor.edit((root) => setEntryEnabled(root, row.path, enabled)),
    setKind: (row, kind) => {
      const question = "Türü değiştirmek bu alanın alt öğelerini kaldırır. Devam edilsin mi?";
      if (kindChangeNeedsConfirm(row.node, kind) && !window.confirm(translate(question))) return;
      editor.edit((root) => changeKind(root, row.path, kind));
    },
    add: (row) =>
      editor.edit(
        (root) => addChild(root, row.path),
        (current) => ({ ...current, collapsed: without(current.collapsed, row.key) }),
      ),
    remove: (row) => {
      pendingFocus.current = { key: null, part: "value" };
      editor.edit((root) => removeEntry(root, row.path));
    },
    swap: (row, direction) => {
      pendingFocus.current = { key: row.key, part: "handle" };
      editor.edit((root) => swapEntry(root, row.entry!.id, direction));
    },
    toggle: (row) => onFold(row.key, !collapsed.has(row.key)),
    next: (row) => {
      const next = nextValueRow(rows, rows.indexOf(row));
      if (next >= 0) focusRow(next, "value");
    },
    dynamic:
      onDynamicValue &&
      ((row) =>
        onDynamicValue(row.node.text, (reference) =>
          editor.edit((root) => setScalarText(root, row.path, reference)),
        )),
  };

  const commands: Record<RowCommand, (row: JsonRow) => void> = {
    fold: (row) => onFold(row.key, true),
    unfold: (row) => onFold(row.key, false),
    add: actions.add,
    include: (row) => actions.setEnabled(row, true),
    exclude: (row) => actions.setEnabled(row, false),
    "move-up": (row) => actions.swap(row, -1),
    "move-down": (row) => actions.swap(row, 1),
    delete: actions.remove,
  };
  const menuItems = (row: JsonRow): MenuItem[] =>
    rowMenuItems(row, collapsed.has(row.key), invalid).map(({ command, ...item }) => ({
      ...item,
      onSelect: () => commands[command](row),
    }));

  const target = drag.target;
  return (
    <div className="json-table-scroll" ref={drag.tableRef} tabIndex={-1}>
      <table className="json-table" aria-label={translate("JSON alanları")}>
        <thead>
          <tr>
            <th colSpan={2}>✓</th>
            <th>{translate("Alan / İndeks")}</th>
            <th>{translate("Tür")}</th>
            <th>{translate("Değer")}</th>
            <th>{translate("İşlemler")}</th>
          </tr>
        </thead>
        <tbody ref={bodyRef}>
          {drawnPieces(tops, start, end, dragged).map((piece, i) => {
            if ("gap" in piece) {
              return <tr key={`gap-${i}`} aria-hidden="true" style={{ height: piece.gap }} />;
            }
            const row = rows[piece.row];
            return (
              <JsonTableRow
                key={row.key}
                row={row}
                height={tops[piece.row + 1] - tops[piece.row]}
                folded={collapsed.has(row.key)}
                invalid={invalid}
                dragging={drag.draggingId !== null && drag.draggingId === row.entry?.id}
                dropEdge={target && target.entryId === row.entry?.id ? target.edge : undefined}
                actions={actions}
                drag={drag}
                menu={menu.bind(row.label, menuItems(row))}
              />
            );
          })}
        </tbody>
      </table>
      {menu.menu}
    </div>
  );
}

function without(set: ReadonlySet<string>, key: string): ReadonlySet<string> {
  if (!set.has(key)) return set;
  const next = new Set(set);
  next.delete(key);
  return next;
}
