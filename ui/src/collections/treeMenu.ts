// The context menu of a tree node: its items in menu order, and the node an element stands for.
import type { MenuAction, MenuItem } from "../components/menus/actionIcons";
import { translate } from "../core/i18n";
import type { TreeTarget } from "./treeOperations";

// The actions the tree hands to the application root; "toggle" stays in the tree.
export type TreeAction = Extract<
  MenuAction,
  | "open"
  | "rename"
  | "duplicate"
  | "move"
  | "copy-url"
  | "delete"
  | "add-request"
  | "add-folder"
  | "edit"
  | "export"
>;

export interface NodeState {
  collapsed: boolean;
  // One of the requests under the node is being sent.
  busy: boolean;
}

const item = (action: MenuAction, label: string, extra: Partial<MenuItem> = {}): MenuItem => ({
  action,
  label: translate(label),
  ...extra,
});

export function treeMenuItems(target: TreeTarget, { collapsed, busy }: NodeState): MenuItem[] {
  if (target.kind === "request") {
    return [
      item("open", "Aç"),
      item("rename", "Yeniden adlandır…"),
      item("duplicate", "Çoğalt"),
      item("move", "Taşı…", { disabled: busy }),
      item("copy-url", "URL’yi kopyala", { separator: true }),
      item("delete", "İsteği sil…", { disabled: busy, separator: true }),
    ];
  }
  const folder = target.kind === "folder";
  return [
    item("toggle", collapsed ? "Genişlet" : "Daralt"),
    item("add-request", "Yeni istek", { separator: true }),
    item("add-folder", folder ? "Alt klasör oluştur…" : "Yeni klasör…"),
    item("edit", "Ayarları düzenle…", { separator: true }),
    item("rename", "Yeniden adlandır…"),
    ...(folder ? [] : [item("duplicate", "Koleksiyonu çoğalt"), item("export", "Dışa aktar…")]),
    item("delete", folder ? "Klasörü sil…" : "Koleksiyonu sil…", {
      disabled: busy,
      separator: true,
    }),
  ];
}

// The node a tree element stands for, read from the data attributes every node carries: a
// request row names its request, a folder row its path, a collection heading the empty path.
export function nodeTarget(data: DOMStringMap): TreeTarget | null {
  const collectionId = data.collectionId;
  if (collectionId === undefined) return null;
  if (data.requestId !== undefined) {
    return { kind: "request", collectionId, requestId: data.requestId };
  }
  const path = data.folder ?? "";
  return path === ""
    ? { kind: "collection", collectionId }
    : { kind: "folder", collectionId, path };
}
