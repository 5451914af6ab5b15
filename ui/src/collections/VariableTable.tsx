import "../styles/editors.css";
import { Plus } from "lucide-react";
import { useRef, useState } from "react";
import type { MenuItem } from "../components/menus/actionIcons";
import { useContextMenu } from "../components/menus/useContextMenu";
import { setSecret } from "../core/commands";
import { translate } from "../core/i18n";
import { newRow, type KeyValueRow } from "../core/workspace";
import { failureMessage } from "../core/workspaceStore";
import { useDraft } from "../hooks/useDraft";
import { useStableHandlers } from "../hooks/useStableHandlers";
import { EditorError } from "./EditorError";
import { moveValueToKeychain } from "./keychainMoves";
import {
  appendRow,
  changeRow,
  keepOnlyReference,
  removeRow,
  toggleRow,
  type RowPatch,
  type RowsUpdate,
} from "./variableRows";
import { VariableRow } from "./VariableRow";

export interface VariableTableProps {
  rows: KeyValueRow[];
  // Applies an edit to the latest rows of the list this table was rendered for. The parent binds
  // the list's owner (collection, environment, folder) into it; a credential-store move writes
  // through the callback of the moment it started, so its answer lands in that list even when the
  // table shows another one by then.
  onChange(update: RowsUpdate): void;
}

type Pending = ReadonlyMap<string, string>;

function without(pending: Pending, id: string): Pending {
  const next = new Map(pending);
  next.delete(id);
  return next;
}

// A variable list edited in place; each edit is handed on at once. Values move into the credential
// store one at a time. The rows' handlers take the row's id and never change, so an edit draws
// only the row it changed.
export function VariableTable({ rows, onChange }: VariableTableProps) {
  const [pending, setPending] = useState<Pending>(new Map());
  const [error, setError] = useState("");
  const [writingRow, setWritingRow] = useState<string | null>(null);
  // Set before the first await, so a second press cannot start a second write.
  const writingNow = useRef(false);
  const menu = useContextMenu();
  const writing = writingRow !== null;
  useDraft(writing || [...pending.values()].some((text) => text !== ""));

  const add = () => {
    const row = newRow();
    onChange((current) => appendRow(current, row));
  };

  const lock = async (row: KeyValueRow) => {
    if (writingNow.current) return;
    writingNow.current = true;
    const write = onChange;
    setWritingRow(row.id);
    setError("");
    try {
      const reference = await moveValueToKeychain(row, pending.get(row.id), setSecret);
      write((current) => keepOnlyReference(current, row.id, reference));
      setPending((current) => without(current, row.id));
    } catch (failure) {
      setError(failureMessage(failure));
    } finally {
      writingNow.current = false;
      setWritingRow(null);
    }
  };

  const handlers = useStableHandlers({
    onEdit: (id: string, patch: RowPatch) => onChange((current) => changeRow(current, id, patch)),
    onPending: (id: string, text: string) =>
      setPending((current) => new Map(current).set(id, text)),
    onLock: (id: string) => {
      const row = rows.find((candidate) => candidate.id === id);
      if (row) void lock(row);
    },
    onRemove: (id: string) => onChange((current) => removeRow(current, id)),
    menuItems: (id: string): MenuItem[] => {
      const row = rows.find((candidate) => candidate.id === id);
      if (!row) return [];
      return [
        {
          action: row.enabled ? "disable" : "enable",
          label: translate(row.enabled ? "Değişkeni devre dışı bırak" : "Değişkeni etkinleştir"),
          disabled: writing,
          onSelect: () => onChange((current) => toggleRow(current, id)),
        },
        {
          action: "add-request",
          label: translate("Değişken ekle"),
          disabled: writing,
          onSelect: add,
        },
        {
          action: "delete",
          label: translate("Değişkeni kaldır"),
          separator: true,
          disabled: writing,
          onSelect: () => onChange((current) => removeRow(current, id)),
        },
      ];
    },
  });

  return (
    <div className="variable-table">
      {rows.map((row) => (
        <VariableRow
          key={row.id}
          row={row}
          pending={pending.get(row.id) ?? ""}
          writing={writing}
          bindMenu={menu.bind}
          {...handlers}
        />
      ))}
      <button type="button" className="secondary small" disabled={writing} onClick={add}>
        <Plus size={14} aria-hidden="true" />
        {translate(" Değişken ekle")}
      </button>
      <EditorError error={error} />
      <p className="hint">
        {translate(
          "Kilit simgesi değeri sistem anahtarlığına (Secret Service) taşır. Proje dosyasında yalnızca referansı tutulur. Başka cihazda yeniden girilmelidir.",
        )}
      </p>
      {menu.menu}
    </div>
  );
}
