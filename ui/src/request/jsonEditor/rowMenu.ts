// The context menu of a table row: folding and adding for containers, the send flag, moves and
// deletion for members. While the tree holds an invalid value only folding stays available.
import type { MenuAction } from "../../components/menus/actionIcons";
import { translate } from "../../core/i18n";
import type { JsonRow } from "./tableRows";

export type RowCommand =
  "fold" | "unfold" | "add" | "include" | "exclude" | "move-up" | "move-down" | "delete";

export interface RowMenuItem {
  command: RowCommand;
  action: MenuAction;
  label: string;
  disabled: boolean;
  separator?: boolean;
}

export function rowMenuItems(row: JsonRow, folded: boolean, invalid: boolean): RowMenuItem[] {
  const items: RowMenuItem[] = [];
  if (row.node.kind === "object" || row.node.kind === "array") {
    items.push(
      folded
        ? { command: "unfold", action: "toggle", label: translate("Genişlet"), disabled: false }
        : { command: "fold", action: "toggle", label: translate("Daralt"), disabled: false },
      {
        command: "add",
        action: "add-request",
        label: translate("İçine alan ekle"),
        disabled: invalid,
      },
    );
  }
  const entry = row.entry;
  if (!entry) return items;
  const sent = entry.enabled !== false;
  items.push(
    {
      command: sent ? "exclude" : "include",
      action: sent ? "disable" : "enable",
      label: translate(sent ? "Gönderimden çıkar" : "Gönderime dahil et"),
      disabled: invalid || row.underExcluded,
    },
    {
      command: "move-up",
      action: "move-up",
      label: translate("Yukarı taşı"),
      disabled: invalid || row.index === 0,
    },
    {
      command: "move-down",
      action: "move-down",
      label: translate("Aşağı taşı"),
      disabled: invalid || row.index === row.siblings - 1,
    },
    {
      command: "delete",
      action: "delete",
      label: translate("Alanı sil"),
      disabled: invalid,
      separator: true,
    },
  );
  return items;
}
