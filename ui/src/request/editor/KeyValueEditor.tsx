import "../../styles/requestEditor.css";
import { Plus, Trash2 } from "lucide-react";
import { AutocompleteInput } from "../../components/completion/AutocompleteInput";
import { headerValueSuggestions } from "../../components/completion/completions";
import type { MenuItem } from "../../components/menus/actionIcons";
import { useContextMenu } from "../../components/menus/useContextMenu";
import { translate } from "../../core/i18n";
import { newRow, type KeyValueRow } from "../../core/workspace";
import {
  duplicateRow,
  insertRowBelow,
  removeRow,
  setRowEnabled,
  setRowField,
} from "./keyValueRows";

export interface KeyValueEditorProps {
  rows: readonly KeyValueRow[];
  // Receives the whole new list.
  onChange(rows: KeyValueRow[]): void;
  keyPlaceholder?: string;
  // Header rows: the key completes header names, the value values suited to that name.
  headers?: boolean;
}

// The rows of query parameters or headers: enabled, key and value, a menu per row, add and delete.
export function KeyValueEditor({ rows, onChange, keyPlaceholder, headers }: KeyValueEditorProps) {
  const menu = useContextMenu();
  const keyLabel = keyPlaceholder ?? translate("Anahtar");
  const items = (index: number): MenuItem[] => {
    const row = rows[index];
    return [
      {
        action: row.enabled ? "disable" : "enable",
        label: translate(row.enabled ? "Satırı devre dışı bırak" : "Satırı etkinleştir"),
        onSelect: () => onChange(setRowEnabled(rows, index, !row.enabled)),
      },
      {
        action: "duplicate",
        label: translate("Satırı çoğalt"),
        onSelect: () => onChange(duplicateRow(rows, index)),
      },
      {
        action: "add-request",
        label: translate("Altına satır ekle"),
        onSelect: () => onChange(insertRowBelow(rows, index)),
      },
      {
        action: "delete",
        label: translate("Satırı sil"),
        separator: true,
        onSelect: () => onChange(removeRow(rows, index)),
      },
    ];
  };
  return (
    <div className="key-value-editor">
      <div className="key-value-head" aria-hidden="true">
        <span />
        <span>{keyLabel}</span>
        <span>{translate("Değer")}</span>
        <span />
      </div>
      {rows.map((row, index) => (
        <div
          key={row.id}
          className="key-value-row"
          tabIndex={0}
          {...menu.bind(row.key || translate("Satır"), items(index))}
        >
          <input
            type="checkbox"
            aria-label={translate("Etkin")}
            checked={row.enabled}
            onChange={(event) => onChange(setRowEnabled(rows, index, event.target.checked))}
          />
          <AutocompleteInput
            headers={headers}
            aria-label={keyLabel}
            placeholder={keyLabel}
            value={row.key}
            onChange={(event) => onChange(setRowField(rows, index, "key", event.target.value))}
          />
          <AutocompleteInput
            suggestions={headers ? headerValueSuggestions(row.key) : undefined}
            aria-label={translate("Değer")}
            placeholder={translate("Değer")}
            value={row.value}
            onChange={(event) => onChange(setRowField(rows, index, "value", event.target.value))}
          />
          <button
            type="button"
            className="icon subtle"
            title={translate("Satırı sil")}
            aria-label={translate("Satırı sil")}
            onClick={() => onChange(removeRow(rows, index))}
          >
            <Trash2 size={14} aria-hidden="true" />
          </button>
        </div>
      ))}
      <button type="button" className="text-button" onClick={() => onChange([...rows, newRow()])}>
        <Plus size={14} aria-hidden="true" />
        {translate(" Satır ekle")}
      </button>
      {menu.menu}
    </div>
  );
}
