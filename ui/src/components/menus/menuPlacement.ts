// Where a menu asked for at (x, y) is drawn: moved so that its whole box stays at least 8 px
// inside the window.
export const menuMargin = 8;

export interface Size {
  width: number;
  height: number;
}

export function placeMenu(
  x: number,
  y: number,
  menu: Size,
  window: Size,
): { left: number; top: number } {
  return {
    left: Math.max(menuMargin, Math.min(x, window.width - menu.width - menuMargin)),
    top: Math.max(menuMargin, Math.min(y, window.height - menu.height - menuMargin)),
  };
}
