/// A line longer than `longLineLimit` characters (a pasted `data:` address,
/// a minified file) shows its first and last `longLineEnds` characters and
/// one mark in place of the run between, and the text around each cursor
/// and selection end; the folded run stays in the text (saved, copied,
/// searched) and opens where a selection reaches into it. The view then
/// lays out and paints a few thousand characters of the line instead of
/// millions. Only the lines in the viewport are looked at, by their bounds
/// alone: the long line's text is never read.

import type { EditorState, Text } from '@codemirror/state';
import { Decoration, ViewPlugin, WidgetType, type DecorationSet, type EditorView, type ViewUpdate } from '@codemirror/view';

export const longLineLimit = 20_000;
export const longLineEnds = 2_000;
// Characters shown on each side of a cursor or selection end in a long line.
const aroundSelection = 1_000;

class FoldedRun extends WidgetType {
  constructor(readonly length: number) {
    super();
  }

  eq(other: FoldedRun): boolean {
    return other.length === this.length;
  }

  toDOM(): HTMLElement {
    const mark = document.createElement('span');
    mark.className = 'cm-long-line-fold';
    mark.textContent = ` … ${this.length.toLocaleString('en')} characters … `;
    return mark;
  }

  ignoreEvent(): boolean {
    return false;
  }
}

// A place not inside a surrogate pair.
function charBoundary(doc: Text, at: number): number {
  if (at <= 0 || at >= doc.length) return at;
  const code = doc.sliceString(at, at + 1).charCodeAt(0);
  return code >= 0xdc00 && code <= 0xdfff ? at + 1 : at;
}

/// The runs of `state`'s long lines between `from` and `to` that are
/// folded, in order.
export function foldedRuns(state: EditorState, from: number, to: number): { from: number; to: number }[] {
  const { doc } = state;
  const runs: { from: number; to: number }[] = [];
  const ends = state.selection.ranges.flatMap((range) => [range.anchor, range.head]);
  for (let at = from; at <= to; ) {
    const line = doc.lineAt(at);
    if (line.length > longLineLimit) {
      // The shown windows of the line, then the gaps between them folded.
      const shown = [
        [line.from, line.from + longLineEnds],
        [line.to - longLineEnds, line.to],
        ...ends.filter((end) => end >= line.from && end <= line.to).map((end) => [end - aroundSelection, end + aroundSelection])
      ].sort((a, b) => a[0] - b[0]);
      let start = line.from;
      for (const [open, close] of shown) {
        const runFrom = charBoundary(doc, start);
        const runTo = charBoundary(doc, open);
        if (runTo - runFrom > 0) runs.push({ from: runFrom, to: runTo });
        start = Math.max(start, close);
      }
    }
    at = line.to + 1;
  }
  return runs;
}

function decorationsOf(view: EditorView): DecorationSet {
  const { from, to } = view.viewport;
  const runs = foldedRuns(view.state, from, to);
  return Decoration.set(runs.map((run) => Decoration.replace({ widget: new FoldedRun(run.to - run.from) }).range(run.from, run.to)));
}

export const longLineFolding = ViewPlugin.fromClass(
  class {
    decorations: DecorationSet;

    constructor(view: EditorView) {
      this.decorations = decorationsOf(view);
    }

    update(update: ViewUpdate): void {
      if (update.docChanged || update.selectionSet || update.viewportChanged) this.decorations = decorationsOf(update.view);
    }
  },
  { decorations: (plugin) => plugin.decorations }
);

/// `ranges` without the lines longer than `longLineLimit`: the views that
/// read each shown line's text leave such a line as plain text.
export function withoutLongLines(doc: Text, ranges: readonly { from: number; to: number }[]): { from: number; to: number }[] {
  const kept: { from: number; to: number }[] = [];
  for (const range of ranges) {
    let from = range.from;
    for (let at = range.from; at <= range.to; ) {
      const line = doc.lineAt(at);
      if (line.length > longLineLimit) {
        if (line.from - 1 > from) kept.push({ from, to: line.from - 1 });
        from = line.to + 1;
      }
      at = line.to + 1;
    }
    if (from <= range.to) kept.push({ from, to: range.to });
  }
  return kept;
}
