import { EditorSelection, type Extension, type Range } from '@codemirror/state';
import { Decoration, EditorView, ViewPlugin, type DecorationSet, type ViewUpdate } from '@codemirror/view';
import { searchSlot } from './slots';

/// Lower-cases `text` one character at a time, keeping every character whose
/// lower case has another length, so that offsets in the result are offsets
/// in `text`.
export function foldCase(text: string): string {
  if (!/[^\x00-\x7f]/.test(text)) return text.toLowerCase();
  let folded = '';
  for (const char of text) {
    const lower = char.toLowerCase();
    folded += lower.length === char.length ? lower : char;
  }
  return folded;
}

/// The query as every search operation uses it: trimmed and case-folded.
export function normalizeQuery(query: string): string {
  return foldCase(query.trim());
}

/// Start offsets of the matches of the (normalized) `query` in the folded
/// `text`, left to right, never overlapping.
export function matchStarts(text: string, query: string): number[] {
  const starts: number[] = [];
  if (!query) return starts;
  for (let at = text.indexOf(query); at >= 0; at = text.indexOf(query, at + query.length)) starts.push(at);
  return starts;
}

/// Styles of the search hits, part of the editor theme.
export const searchHitStyles = {
  '.cm-search-hit': {
    backgroundColor: 'color-mix(in srgb, var(--accent-selection) 74%, var(--editor-bg))',
    borderRadius: '4px',
    boxDecorationBreak: 'clone',
    WebkitBoxDecorationBreak: 'clone',
    boxShadow: '0 0 0 1px color-mix(in srgb, var(--accent-strong) 18%, transparent)',
    padding: '0 0.04em'
  },
  '.cm-search-hit-active': {
    backgroundColor: 'color-mix(in srgb, var(--accent) 22%, var(--editor-bg))',
    boxShadow:
      '0 0 0 1.5px color-mix(in srgb, var(--accent-strong) 52%, transparent), 0 2px 8px color-mix(in srgb, var(--accent-strong) 16%, transparent)'
  }
};

const hit = Decoration.mark({ class: 'cm-search-hit' });
const activeHit = Decoration.mark({ class: 'cm-search-hit cm-search-hit-active' });

function hitDecorations(view: EditorView, query: string): DecorationSet {
  const { main } = view.state.selection;
  const marks: Range<Decoration>[] = [];
  for (const { from, to } of view.visibleRanges) {
    const text = foldCase(view.state.sliceDoc(from, to));
    for (const at of matchStarts(text, query)) {
      const start = from + at;
      const end = start + query.length;
      marks.push((start === main.from && end === main.to ? activeHit : hit).range(start, end));
    }
  }
  return Decoration.set(marks);
}

/// Highlights every match of `query` in the visible part of the document;
/// the match that is the main selection is marked active. No extension for
/// an empty query.
export function searchHighlight(query: string): Extension {
  const folded = normalizeQuery(query);
  if (!folded) return [];
  const plugin = ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      constructor(view: EditorView) {
        this.decorations = hitDecorations(view, folded);
      }
      update(update: ViewUpdate) {
        if (update.docChanged || update.viewportChanged || update.selectionSet) {
          this.decorations = hitDecorations(update.view, folded);
        }
      }
    },
    { decorations: (value) => value.decorations }
  );
  return plugin;
}

/// Highlights the matches of `query` in the view (nothing for an empty
/// query). A missing view is ignored.
export function setSearchQuery(view: EditorView | null | undefined, query: string): void {
  view?.dispatch({ effects: searchSlot.reconfigure(searchHighlight(query)) });
}

interface Match {
  from: number;
  to: number;
}

function currentMatch(view: EditorView, query: string): Match | null {
  const { from, to } = view.state.selection.main;
  return from < to && foldCase(view.state.sliceDoc(from, to)) === query ? { from, to } : null;
}

/// Selects the next match after the current one (or the selection head),
/// or the previous one before it, wrapping at either end of the document.
/// Returns whether it selected a match.
export function findInEditor(
  view: EditorView | null | undefined,
  query: string,
  direction: 'next' | 'previous' | string
): boolean {
  const folded = normalizeQuery(query);
  if (!view || !folded) return false;
  const text = foldCase(view.state.doc.toString());
  const starts = matchStarts(text, folded);
  if (!starts.length) return false;
  const current = currentMatch(view, folded);
  const head = view.state.selection.main.head;
  let at: number;
  if (direction === 'next') {
    const from = current ? current.to : head;
    at = text.indexOf(folded, from);
    if (at < 0) at = starts[0];
  } else {
    const before = (current ? current.from : head) - 1;
    at = before >= 0 ? text.lastIndexOf(folded, before) : -1;
    if (at < 0) at = starts[starts.length - 1];
  }
  const to = at + folded.length;
  view.dispatch({ selection: EditorSelection.range(at, to), scrollIntoView: true, userEvent: 'select.search' });
  revealRange(view, at, to);
  return true;
}

/// Replaces the current match (else the first match after the selection
/// head, else the first one) and selects the match that follows it. Returns
/// whether it replaced one; declines on a read-only view.
export function replaceInEditor(view: EditorView | null | undefined, query: string, replacement: string): boolean {
  const folded = normalizeQuery(query);
  if (!view || !folded || view.state.readOnly) return false;
  const doc = view.state.doc.toString();
  const text = foldCase(doc);
  const head = view.state.selection.main.head;
  let target = currentMatch(view, folded);
  if (!target) {
    let at = text.indexOf(folded, head);
    if (at < 0) at = text.indexOf(folded);
    if (at < 0) return false;
    target = { from: at, to: at + folded.length };
  }
  const end = target.from + replacement.length;
  const next = foldCase(doc.slice(0, target.from) + replacement + doc.slice(target.to));
  let at = next.indexOf(folded, end);
  if (at < 0) at = next.indexOf(folded);
  view.dispatch({
    changes: { from: target.from, to: target.to, insert: replacement },
    selection: at < 0 ? EditorSelection.cursor(end) : EditorSelection.range(at, at + folded.length),
    scrollIntoView: true,
    userEvent: 'input.replace'
  });
  if (at >= 0) revealRange(view, at, at + folded.length);
  return true;
}

/// Replaces every match in one transaction and puts the cursor after the
/// first replacement. Returns the number replaced; 0 on a read-only view.
export function replaceAllInEditor(view: EditorView | null | undefined, query: string, replacement: string): number {
  const folded = normalizeQuery(query);
  if (!view || !folded || view.state.readOnly) return 0;
  const starts = matchStarts(foldCase(view.state.doc.toString()), folded);
  if (!starts.length) return 0;
  view.dispatch({
    changes: starts.map((from) => ({ from, to: from + folded.length, insert: replacement })),
    selection: EditorSelection.cursor(starts[0] + replacement.length),
    scrollIntoView: true,
    userEvent: 'input.replace.all'
  });
  return starts.length;
}

/// When the search closes on a selected match, leaves the cursor at its end.
export function settleSearchSelection(view: EditorView | null | undefined, query: string): void {
  const folded = normalizeQuery(query);
  if (!view || !folded) return;
  const current = currentMatch(view, folded);
  if (current) view.dispatch({ selection: EditorSelection.cursor(current.to), scrollIntoView: true });
}

const revealTop = 108;
const revealBottom = 88;

// The box the editor scrolls in: its nearest scrolling ancestor, else the
// window.
function scrollingBox(view: EditorView): Element | Window {
  for (let node = view.scrollDOM.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if ((overflowY === 'auto' || overflowY === 'scroll') && node.scrollHeight > node.clientHeight) return node;
  }
  return window;
}

/// Scrolls the editor's box, in the next animation frame, so that the range
/// is clear of the window's top and bottom edges.
export function revealRange(view: EditorView | null | undefined, from: number, to: number = from): void {
  if (!view) return;
  requestAnimationFrame(() => {
    const start = view.coordsAtPos(from);
    const end = view.coordsAtPos(to, -1) ?? start;
    if (!start || !end) return;
    const top = Math.min(start.top, end.top);
    const bottom = Math.max(start.bottom, end.bottom);
    const limit = window.innerHeight - revealBottom;
    const box = scrollingBox(view);
    if (top < revealTop) box.scrollBy({ top: -(revealTop - top), behavior: 'smooth' });
    else if (bottom > limit) box.scrollBy({ top: bottom - limit, behavior: 'smooth' });
  });
}
