// The actions every menu of the interface draws from. An action names what an item does and
// chooses its icon; within one menu it is the item's identity.
import {
  ArrowDown,
  ArrowLeftRight,
  ArrowUp,
  ArrowUpRight,
  Bug,
  Check,
  ChevronDown,
  Circle,
  Clipboard,
  Copy,
  Download,
  FolderPlus,
  Link,
  Pencil,
  Pin,
  PinOff,
  Play,
  Plus,
  Scissors,
  SlidersHorizontal,
  SquareDashedText,
  Trash2,
  X,
  type LucideIcon,
} from "lucide-react";

export const actionIcons = {
  open: ArrowUpRight,
  edit: SlidersHorizontal,
  rename: Pencil,
  duplicate: Copy,
  delete: Trash2,
  "add-request": Plus,
  "add-folder": FolderPlus,
  move: ArrowLeftRight,
  export: Download,
  "copy-url": Link,
  toggle: ChevronDown,
  pin: Pin,
  unpin: PinOff,
  close: X,
  "close-others": X,
  "close-all": X,
  run: Play,
  debug: Bug,
  enable: Check,
  disable: X,
  breakpoint: Circle,
  "clear-breakpoint": Circle,
  "move-up": ArrowUp,
  "move-down": ArrowDown,
  replay: ArrowUpRight,
  copy: Copy,
  "copy-all": Copy,
  cut: Scissors,
  paste: Clipboard,
  "select-all": SquareDashedText,
  "close-right": ArrowUpRight,
} as const satisfies Record<string, LucideIcon>;

export type MenuAction = keyof typeof actionIcons;

export interface MenuItem {
  action: MenuAction;
  // Shown as given: the caller translates it.
  label: string;
  disabled?: boolean;
  // A separator line is drawn before the item.
  separator?: boolean;
  // What the item does when the menu is opened through `useContextMenu`.
  onSelect?: () => void;
}
