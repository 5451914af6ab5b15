// The context menu of text fields; until it is built the platform's menu is left alone.
export function TextContextMenu() {
  return null;
}
