// Where each row of the tree lies and which rows are drawn. Every row has a fixed height, so the
// tree can draw only the rows near the visible part of its scroll container: ten thousand
// requests cost what the screen shows.
import type { TreeRow } from "./treeRows";

export const rowHeight = 30;
export const headingHeight = 38;
// Rows drawn beyond each edge of the visible part, in pixels.
export const overscan = 300;

export function heightOf(row: TreeRow): number {
  return row.kind === "collection" ? headingHeight : rowHeight;
}

// The top of every row, and the total height as the last entry.
export function rowTops(rows: readonly TreeRow[]): number[] {
  const tops = new Array<number>(rows.length + 1);
  let top = 0;
  for (let i = 0; i < rows.length; i += 1) {
    tops[i] = top;
    top += heightOf(rows[i]);
  }
  tops[rows.length] = top;
  return tops;
}

// The first index in [0, count] from which `reached` holds (it holds from some index on).
function firstReached(count: number, reached: (index: number) => boolean): number {
  let low = 0;
  let high = count;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (reached(middle)) high = middle;
    else low = middle + 1;
  }
  return low;
}

// The rows [start, end) that meet the visible part from `viewTop` (in tree coordinates) over
// `viewHeight` pixels, widened by the overscan at both edges.
export function visibleRange(
  tops: readonly number[],
  viewTop: number,
  viewHeight: number,
): { start: number; end: number } {
  const count = tops.length - 1;
  const from = viewTop - overscan;
  const to = viewTop + viewHeight + overscan;
  return {
    start: firstReached(count, (i) => tops[i + 1] > from),
    end: firstReached(count, (i) => tops[i] >= to),
  };
}
