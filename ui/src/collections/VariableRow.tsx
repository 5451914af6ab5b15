import { Lock, Save, Trash2 } from "lucide-react";
import { memo } from "react";
import { AutocompleteInput } from "../components/completion/AutocompleteInput";
import type { MenuItem } from "../components/menus/actionIcons";
import type { ContextMenuControl } from "../components/menus/useContextMenu";
import { translate } from "../core/i18n";
import type { KeyValueRow } from "../core/workspace";
import { useLanguage } from "../hooks/useLanguage";
import { isKeychainRow } from "./keychainMoves";
import type { RowPatch } from "./variableRows";

export interface VariableRowProps {
  row: KeyValueRow;
  // The replacement typed for a keychain-held value, not stored yet.
  pending: string;
  // A credential-store write of the table is running.
  writing: boolean;
  bindMenu: ContextMenuControl["bind"];
  // The table's handlers, the same for every row and every drawing: each takes the row's id.
  menuItems(id: string): MenuItem[];
  onEdit(id: string, patch: RowPatch): void;
  onPending(id: string, text: string): void;
  onLock(id: string): void;
  onRemove(id: string): void;
}

// One variable: enabled, name, value (or the replacement of a keychain-held one), the move to
// the credential store and removal. Drawn again only when its own props change, and with the
// interface language.
export const VariableRow = memo(function VariableRow(props: VariableRowProps) {
  useLanguage();
  const { row, pending, writing, bindMenu, ...on } = props;
  const id = row.id;
  const menu = bindMenu(row.key || translate("Değişken"), () => on.menuItems(id));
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
        onChange={(event) => on.onEdit(id, { enabled: event.target.checked })}
      />
      <input
        aria-label={translate("Değişken adı")}
        placeholder="base_url"
        value={row.key}
        onChange={(event) => on.onEdit(id, { key: event.target.value })}
      />
      {keychain ? (
        <AutocompleteInput
          type="password"
          aria-label={valueLabel}
          placeholder={translate("Güvenli depoda · değiştirmek için girin")}
          value={pending}
          onChange={(event) => on.onPending(id, event.target.value)}
        />
      ) : (
        <AutocompleteInput
          aria-label={valueLabel}
          placeholder={translate("Değer veya {{diğer_değişken}}")}
          value={row.value}
          onChange={(event) => on.onEdit(id, { value: event.target.value })}
        />
      )}
      <button
        type="button"
        className="icon subtle"
        title={lockTitle}
        aria-label={lockTitle}
        disabled={writing}
        onClick={() => on.onLock(id)}
      >
        <LockIcon size={15} aria-hidden="true" className={keychain ? "secure-icon" : undefined} />
      </button>
      <button
        type="button"
        className="icon subtle"
        title={translate("Değişkeni kaldır")}
        aria-label={translate("Değişkeni kaldır")}
        disabled={writing}
        onClick={() => on.onRemove(id)}
      >
        <Trash2 size={15} aria-hidden="true" />
      </button>
    </div>
  );
});
