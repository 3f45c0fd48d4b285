import { StateEffect, StateField, type Range } from '@codemirror/state';
import { Decoration, EditorView, ViewPlugin, type DecorationSet, type ViewUpdate } from '@codemirror/view';

const listPrefix = /^\s*(?:[-*+]|\d+[.)])\s+(?:\[[ xX]\]\s+)?/;
const quotePrefix = /^\s*(?:>\s?)+/;

/// The list prefix of a line (bullet or number, then an optional checkbox),
/// else its quote prefix, else "".
export function hangingPrefix(line: string): string {
  return listPrefix.exec(line)?.[0] ?? quotePrefix.exec(line)?.[0] ?? '';
}

const setHangingIndent = StateEffect.define<DecorationSet>();

/// The hanging-indent line decorations, replaced by the measuring plugin.
export const hangingIndentField = StateField.define<DecorationSet>({
  create: () => Decoration.none,
  update(value, tr) {
    for (const effect of tr.effects) if (effect.is(setHangingIndent)) return effect.value;
    return tr.docChanged ? value.map(tr.changes) : value;
  },
  provide: (field) => EditorView.decorations.from(field)
});

interface Measured {
  decorations: DecorationSet;
  signature: string;
}

function entry(from: number, width: number): string {
  return `${from}:${width}`;
}

// One line decoration per indent width, and the width each one stands for.
const indentByWidth = new Map<number, Decoration>();
const widthOfIndent = new WeakMap<Decoration, number>();

function indentDecoration(width: number): Decoration {
  let decoration = indentByWidth.get(width);
  if (!decoration) {
    decoration = Decoration.line({
      attributes: { style: `padding-left: ${width}px; text-indent: -${width}px;` }
    });
    indentByWidth.set(width, decoration);
    widthOfIndent.set(decoration, width);
  }
  return decoration;
}

// The signature of the decorations in place, which the field keeps mapped
// through every change: text typed above an indented line moves it without
// changing the set.
function signatureOf(decorations: DecorationSet): string {
  const entries: string[] = [];
  for (let cursor = decorations.iter(); cursor.value; cursor.next()) {
    entries.push(entry(cursor.from, widthOfIndent.get(cursor.value) ?? 0));
  }
  return entries.join('|');
}

function measure(view: EditorView): Measured {
  const lines: Range<Decoration>[] = [];
  const entries: string[] = [];
  let last = -1;
  for (const { from, to } of view.visibleRanges) {
    for (let pos = from; pos <= to; ) {
      const line = view.state.doc.lineAt(pos);
      pos = line.to + 1;
      if (line.from <= last) continue;
      last = line.from;
      const prefix = hangingPrefix(line.text);
      if (!prefix || prefix.length >= line.length) continue;
      const start = view.coordsAtPos(line.from, 1);
      const end = view.coordsAtPos(line.from + prefix.length, 1);
      const width = start && end ? Math.round(Math.abs(end.left - start.left)) : 0;
      if (width <= 0) continue;
      lines.push(indentDecoration(width).range(line.from));
      entries.push(entry(line.from, width));
    }
  }
  return { decorations: Decoration.set(lines), signature: entries.join('|') };
}

/// Measures the list and quote prefixes of the visible lines once per
/// animation frame at most and indents their wrapped rows under the text.
/// Dispatches only when the indented lines or their widths changed. Needs
/// `hangingIndentField`.
export const hangingIndentPlugin = ViewPlugin.fromClass(
  class {
    frame = 0;
    constructor(readonly view: EditorView) {
      this.schedule();
    }
    update(update: ViewUpdate) {
      if (update.docChanged || update.viewportChanged || update.geometryChanged) this.schedule();
    }
    schedule() {
      cancelAnimationFrame(this.frame);
      this.frame = requestAnimationFrame(() => {
        this.frame = 0;
        const { decorations, signature } = measure(this.view);
        if (signature === signatureOf(this.view.state.field(hangingIndentField, false) ?? Decoration.none)) return;
        this.view.dispatch({ effects: setHangingIndent.of(decorations) });
      });
    }
    destroy() {
      cancelAnimationFrame(this.frame);
    }
  }
);
