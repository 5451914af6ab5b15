import { Lock, Save, Trash2 } from "lucide-react";
import { AutocompleteInput } from "../components/completion/AutocompleteInput";
import type { ContextMenuBinding } from "../components/menus/useContextMenu";
import { translate } from "../core/i18n";
import type { KeyValueRow } from "../core/workspace";
import { isKeychainRow } from "./keychainMoves";
import type { RowPatch } from "./variableRows";

export interface VariableRowProps {
  row: KeyValueRow;
  // The replacement typed for a keychain-held value, not stored yet.
  pending: string;
  // A credential-store write of the table is running.
  writing: boolean;
  menu: ContextMenuBinding;
  onEdit(patch: RowPatch): void;
  onPending(text: string): void;
  onLock(): void;
  onRemove(): void;
}

// One variable: enabled, name, value (or the replacement of a keychain-held one), the move to
// the credential store and removal.
export function VariableRow({ row, pending, writing, menu, ...on }: VariableRowProps) {
  const keychain = isKeychainRow(row);
  const valueLabel = row.key ? translate("{0} değeri", [row.key]) : translate("Yeni değişken");
  const lockTitle = translate(keychain ? "Gizli değeri güncelle" : "Değeri güvenli depoya taşı");
  const LockIcon = keychain && pending !== "" ? Save : Lock;
  return (
    <div className="variable-row" tabIndex={0} {...menu}>
      <input
        type="checkbox"
        aria-label={translate("{0} değişkeni etkin", [row.key])}
        checked={row.enabled}
        onChange={(event) => on.onEdit({ enabled: event.target.checked })}
      />
      <input
        aria-label={translate("Değişken adı")}
        placeholder="base_url"
        value={row.key}
        onChange={(event) => on.onEdit({ key: event.target.value })}
      />
      {keychain ? (
        <AutocompleteInput
          type="password"
          aria-label={valueLabel}
          placeholder={translate("Güvenli depoda · değiştirmek için girin")}
          value={pending}
          onChange={(event) => on.onPending(event.target.value)}
        />
      ) : (
        <AutocompleteInput
          aria-label={valueLabel}
          placeholder={translate("Değer veya {{diğer_değişken}}")}
          value={row.value}
          onChange={(event) => on.onEdit({ value: event.target.value })}
        />
      )}
      <button
        type="button"
        className="icon subtle"
        title={lockTitle}
        aria-label={lockTitle}
        disabled={writing}
        onClick={on.onLock}
      >
        <LockIcon size={15} aria-hidden="true" className={keychain ? "secure-icon" : undefined} />
      </button>
      <button
        type="button"
        className="icon subtle"
        title={translate("Değişkeni kaldır")}
        aria-label={translate("Değişkeni kaldır")}
        disabled={writing}
        onClick={on.onRemove}
      >
        <Trash2 size={15} aria-hidden="true" />
      </button>
    </div>
  );
}
