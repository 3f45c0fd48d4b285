/// The window of a long list that is in the document: the rows that meet the
/// scroll box's view plus an overscan on both sides, and the room the rows
/// before and after it take. Rows the list has rendered are measured; the
/// others count with their estimate. The row holding the focus stays in the
/// window while it is near, so that keyboard moves never lose it.

import { replacedSince } from '$model/list-changes';

/// One row: a key unique in the list and a height to assume until measured.
export interface VirtualRow {
  key: string;
  estimate: number;
}

export interface RowWindow {
  start: number;
  end: number;
  /// Pixels of the rows before `start` and after `end`, gaps included.
  before: number;
  after: number;
}

/// How far beyond the view rows are kept, in pixels.
export const overscanPx = 600;
// A focused row farther than this many rows from the view is let go.
const focusReach = 60;

/// Where each row starts when each takes its height and `gap` after it;
/// one more entry than rows, the last is the whole height plus one gap.
export function rowOffsets(rows: readonly VirtualRow[], heights: ReadonlyMap<string, number>, gap: number): Float64Array {
  const offsets = new Float64Array(rows.length + 1);
  for (let i = 0; i < rows.length; i++) offsets[i + 1] = offsets[i] + (heights.get(rows[i].key) ?? rows[i].estimate) + gap;
  return offsets;
}

// Whether `rows` was made from `earlier` by replacing rows with rows of the
// same keys and estimates, which take the same heights.
function sameKeysSince(rows: readonly VirtualRow[], earlier: readonly VirtualRow[]): boolean {
  const replaced = replacedSince(rows, earlier);
  return replaced !== null && replaced.every((at) => rows[at]?.key === earlier[at]?.key && rows[at]?.estimate === earlier[at]?.estimate);
}

// The first row whose end lies below `y`.
function rowAt(offsets: Float64Array, y: number): number {
  let low = 0;
  let high = offsets.length - 1;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (offsets[middle + 1] <= y) low = middle + 1;
    else high = middle;
  }
  return low;
}

/// The rows meeting `top`..`bottom` (list coordinates) widened by the
/// overscan, and the focused row's when it is near.
export function rowWindow(offsets: Float64Array, top: number, bottom: number, focused = -1): RowWindow {
  const count = offsets.length - 1;
  let start = Math.min(count, rowAt(offsets, top - overscanPx));
  let end = Math.min(count, rowAt(offsets, bottom + overscanPx) + 1);
  if (focused >= 0 && focused < count && focused >= start - focusReach && focused < end + focusReach) {
    start = Math.min(start, focused);
    end = Math.max(end, focused + 1);
  }
  return { start, end, before: offsets[start], after: offsets[count] - offsets[end] };
}

// Offsets with the rows from each changed row on moved by its change of
// height; `changes` are [row, change] pairs in row order.
function shiftedOffsets(offsets: Float64Array, changes: readonly (readonly [number, number])[]): Float64Array {
  const shifted = offsets.slice();
  let moved = 0;
  for (let c = 0; c < changes.length; c++) {
    moved += changes[c][1];
    const end = c + 1 < changes.length ? changes[c + 1][0] + 1 : shifted.length;
    for (let i = changes[c][0] + 1; i < end; i++) shifted[i] += moved;
  }
  return shifted;
}

/// The windowing state of one list inside one scroll box. A list made from
/// the previous one by replacing rows with rows of the same keys (see
/// `replacedAt`) keeps its offsets, and measured rows move only the rows
/// after them, so that neither goes through the whole list again.
export class VirtualRows<Row extends VirtualRow> {
  readonly #source: () => readonly Row[];
  readonly rows: readonly Row[] = $derived.by(() => this.#source());
  /// The scroll box's view in list coordinates.
  top = $state(0);
  height = $state(0);
  /// The key of the row holding the focus.
  focusedKey = $state<string | null>(null);
  gap = $state(0);
  #heights = new Map<string, number>();
  #measured = $state(0);
  // The offsets last worked out, and the rows and gap they are for.
  #kept: { rows: readonly Row[]; gap: number; offsets: Float64Array } | undefined;

  readonly #offsets = $derived.by(() => {
    void this.#measured;
    const { rows, gap } = this;
    const kept = this.#kept;
    if (kept && kept.gap === gap && (kept.rows === rows || sameKeysSince(rows, kept.rows))) {
      kept.rows = rows;
      return kept.offsets;
    }
    const offsets = rowOffsets(rows, this.#heights, gap);
    this.#kept = { rows, gap, offsets };
    return offsets;
  });
  readonly window: RowWindow = $derived.by(() => {
    const key = this.focusedKey;
    const focused = key === null ? -1 : this.rows.findIndex((row) => row.key === key);
    return rowWindow(this.#offsets, this.top, this.top + this.height, focused);
  });
  readonly visible: readonly Row[] = $derived(this.rows.slice(this.window.start, this.window.end));

  /// `rows` is read again on every change of what it reads.
  constructor(rows: () => readonly Row[]) {
    this.#source = rows;
  }

  /// Takes the heights of the rendered rows (in `visible` order) and answers
  /// by how much the rows above the view grew, which the scroll box adds to
  /// its offset so that what is on screen stays put.
  measure(heights: readonly number[]): number {
    const visible = this.visible;
    const { start } = this.window;
    const offsets = this.#offsets;
    let grownAbove = 0;
    const changes: [number, number][] = [];
    for (let i = 0; i < heights.length && i < visible.length; i++) {
      const row = visible[i];
      const known = this.#heights.get(row.key) ?? row.estimate;
      if (Math.abs(heights[i] - known) < 0.5) continue;
      this.#heights.set(row.key, heights[i]);
      changes.push([start + i, heights[i] - known]);
      if (offsets[start + i + 1] <= this.top) grownAbove += heights[i] - known;
    }
    if (changes.length > 0) {
      this.#kept = { rows: this.rows, gap: this.gap, offsets: shiftedOffsets(offsets, changes) };
      this.#measured++;
    }
    return grownAbove;
  }

  /// Forgets the heights, for a new width.
  resetHeights(): void {
    this.#heights.clear();
    this.#kept = undefined;
    this.#measured++;
  }
}
