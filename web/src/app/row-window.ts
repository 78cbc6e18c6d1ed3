// Which rows of a long list are drawn. A list of thousands of files draws only the rows in view
// and a margin around them, each at its place in a track as tall as every row together, so that
// scrolling, the scroll bar and a change inside one row cost the same with ten files or ten
// thousand.

// A row: 36 px of cells and a 1 px line under them.
export const ROW_HEIGHT = 37;
// Rows drawn above and below the view, so that a short scroll shows rows already laid out.
export const ROW_MARGIN = 400;

/** Where each row starts, with the track's whole height as the last entry. */
export function rowOffsets(heights: readonly number[]): number[] {
  const offsets = new Array<number>(heights.length + 1);
  offsets[0] = 0;
  heights.forEach((height, index) => {
    offsets[index + 1] = offsets[index] + height;
  });
  return offsets;
}

/** The rows from `first` up to, not including, `end` that meet the view and its margins. */
export function rowsInView(
  offsets: readonly number[],
  top: number,
  height: number,
  margin = ROW_MARGIN,
): { first: number; end: number } {
  const count = offsets.length - 1;
  const first = Math.max(0, rowAt(offsets, top - margin));
  const end = Math.min(count, rowAt(offsets, top + height + margin) + 1);
  return { first, end: Math.max(first, end) };
}

/** The scroll position that shows the whole of row `index`, moving as little as it can. */
export function scrollToShow(
  offsets: readonly number[],
  index: number,
  top: number,
  height: number,
): number {
  const start = offsets[index];
  const bottom = offsets[index + 1];
  if (start < top) return start;
  if (bottom > top + height) return Math.min(start, bottom - height);
  return top;
}

// The row that holds the point `y` of the track: the last row starting at or above it.
function rowAt(offsets: readonly number[], y: number): number {
  let low = 0;
  let high = offsets.length - 2;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (offsets[middle] <= y) low = middle;
    else high = middle - 1;
  }
  return low;
}
