// Where a sideways-scrolling strip must stand for one of its items to be wholly in view, moving as
// little as possible: it stays when the item is already in view; an item wider than the view
// shows its start.
export function scrollToShow(scroll: number, view: number, start: number, size: number): number {
  if (start < scroll || size > view) return start;
  if (start + size > scroll + view) return start + size - view;
  return scroll;
}
