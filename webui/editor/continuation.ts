import { EditorSelection, type EditorState } from '@codemirror/state';
import { findEnclosingPair, isValidDelimiter } from './delimiters';
import { clampedSlice, type CommandTarget } from './formatting';
import { richModeFacet } from './slots';

const continuedMarkers = ['**', '__', '~~', '==', '*', '_'];
const tagOpen = '<u>';
const tagClose = '</u>';

interface Continuation {
  open: string;
  close: string;
  /// The cursor stands between an empty pair.
  empty: boolean;
}

function insideTagPair(line: string, offset: number): boolean {
  const lower = line.toLowerCase();
  for (let at = lower.indexOf(tagOpen); at >= 0; at = lower.indexOf(tagOpen, at + 1)) {
    const close = lower.indexOf(tagClose, at + tagOpen.length);
    if (close < 0) return false;
    if (at + tagOpen.length <= offset && offset <= close) return true;
  }
  return false;
}

function continuationAt(state: EditorState, pos: number): Continuation | null {
  const line = state.doc.lineAt(pos);
  for (const marker of continuedMarkers) {
    const m = marker.length;
    if (pos >= m && clampedSlice(state, pos - m, pos) === marker && clampedSlice(state, pos, pos + m) === marker) {
      return { open: marker, close: marker, empty: true };
    }
    if (findEnclosingPair(line.text, line.from, pos, pos, marker)) return { open: marker, close: marker, empty: false };
  }
  const before = clampedSlice(state, pos - tagOpen.length, pos);
  const after = clampedSlice(state, pos, pos + tagClose.length);
  if (before.toLowerCase() === tagOpen && after.toLowerCase() === tagClose) {
    return { open: before, close: after, empty: true };
  }
  if (insideTagPair(line.text, pos - line.from)) return { open: tagOpen, close: tagClose, empty: false };
  return null;
}

/// Enter in rich mode: carries the inline formatting around each cursor on
/// to the next line. Declines outside rich mode, with a non-empty range, on
/// a read-only state, or when no cursor stands in formatting.
export function continueFormatting(target: CommandTarget): boolean {
  const { state } = target;
  if (!state.facet(richModeFacet) || state.readOnly) return false;
  if (state.selection.ranges.some((range) => !range.empty)) return false;
  let found = false;
  const edit = state.changeByRange((range) => {
    const pos = range.head;
    const entry = continuationAt(state, pos);
    if (!entry) return { range };
    found = true;
    const line = state.doc.lineAt(pos);
    const pairFrom = pos - entry.open.length;
    const pairTo = pos + entry.close.length;
    const rest = line.text.slice(0, pairFrom - line.from) + line.text.slice(pairTo - line.from);
    if (entry.empty && rest.trim() === '') {
      return {
        changes: { from: pairFrom, to: pairTo, insert: '\n' + entry.open + entry.close },
        range: EditorSelection.cursor(pairFrom + 1 + entry.open.length)
      };
    }
    const insert = entry.close + '\n' + entry.open;
    return { changes: { from: pos, insert }, range: EditorSelection.cursor(pos + insert.length) };
  });
  if (!found) return false;
  target.dispatch(state.update(edit, { userEvent: 'input.markdown-format-continuation', scrollIntoView: true }));
  return true;
}

const stepMarkers = ['**', '__', '~~', '==', '*', '_', '`'];

function paragraphStart(state: EditorState, pos: number): number {
  for (let n = state.doc.lineAt(pos).number - 1; n >= 1; n--) {
    const line = state.doc.line(n);
    if (/^[ \t]*$/.test(line.text)) return line.to + 1;
  }
  return 0;
}

function oddDelimitersBefore(text: string, end: number, marker: string): boolean {
  let count = 0;
  for (let i = 0; i < end; ) {
    if (isValidDelimiter(text, i, marker)) {
      count++;
      i += marker.length;
    } else {
      i++;
    }
  }
  return count % 2 === 1;
}

function stepLength(state: EditorState, cursor: number): number {
  const start = paragraphStart(state, cursor);
  const text = state.sliceDoc(start, state.doc.lineAt(cursor).to);
  const c = cursor - start;
  const before = text.slice(0, c).toLowerCase();
  if (text.slice(c, c + tagClose.length).toLowerCase() === tagClose && before.lastIndexOf(tagOpen) > before.lastIndexOf(tagClose)) {
    return tagClose.length;
  }
  for (const marker of stepMarkers) {
    const m = marker.length;
    if (c >= m && text.slice(c - m, c) === marker && text.startsWith(marker, c)) return m;
    const candidates = m === 2 && c >= 1 && text.startsWith(marker, c - 1) ? [c, c - 1] : [c];
    for (const k of candidates) {
      if (isValidDelimiter(text, k, marker) && oddDelimitersBefore(text, k, marker)) return k === c ? m : 1;
    }
  }
  return 0;
}

/// ArrowRight in rich mode: steps the cursor over a closing marker (which
/// the live preview hides) in one press. Declines outside rich mode, with a
/// non-empty main selection, or where no closing marker follows.
export function stepOverClosingMarker(target: CommandTarget): boolean {
  const { state } = target;
  const { main } = state.selection;
  if (!state.facet(richModeFacet) || !main.empty) return false;
  const step = stepLength(state, main.head);
  if (step <= 0) return false;
  target.dispatch(
    state.update({ selection: EditorSelection.cursor(main.head + step), userEvent: 'select', scrollIntoView: true })
  );
  return true;
}

interface FencedBlock {
  from: number;
  to: number;
  fence: string;
  /// Number of the closing line; 0 for a block never closed.
  closingLine: number;
}

const openingFence = /^[ \t]{0,3}(`{3,}|~{3,})/;

function closesFence(text: string, fence: string): boolean {
  const trimmed = text.trim();
  const run = /^([`~])\1*/.exec(trimmed)?.[0] ?? '';
  return run[0] === fence[0] && run.length >= fence.length && trimmed.length === run.length;
}

function fencedBlockAt(state: EditorState, pos: number): FencedBlock | null {
  const { doc } = state;
  let open: { from: number; fence: string } | null = null;
  for (let n = 1; n <= doc.lines; n++) {
    const line = doc.line(n);
    if (!open) {
      if (line.from > pos) return null;
      const match = openingFence.exec(line.text);
      if (match) open = { from: line.from, fence: match[1] };
    } else if (closesFence(line.text, open.fence)) {
      if (pos <= line.to) return { ...open, to: line.to, closingLine: n };
      open = null;
    }
  }
  return open ? { ...open, to: doc.length, closingLine: 0 } : null;
}

/// Shift-Enter in rich mode: leaves the fenced code block around the cursor,
/// closing it first when it was never closed. Declines outside rich mode,
/// with a non-empty main selection, outside a block, and on a read-only
/// state where it would insert text.
export function exitCodeBlock(target: CommandTarget): boolean {
  const { state } = target;
  const { main } = state.selection;
  if (!state.facet(richModeFacet) || !main.empty) return false;
  const block = fencedBlockAt(state, main.head);
  if (!block) return false;
  if (block.closingLine && block.closingLine < state.doc.lines) {
    const next = state.doc.line(block.closingLine + 1);
    target.dispatch(state.update({ selection: EditorSelection.cursor(next.from), userEvent: 'select', scrollIntoView: true }));
    return true;
  }
  if (state.readOnly) return false;
  let at = block.to;
  let insert = '\n';
  if (!block.closingLine) {
    at = main.head;
    insert = (at === state.doc.lineAt(at).from ? '' : '\n') + block.fence + '\n';
  }
  target.dispatch(
    state.update({
      changes: { from: at, insert },
      selection: EditorSelection.cursor(at + insert.length),
      userEvent: 'input.exit-code-block',
      scrollIntoView: true
    })
  );
  return true;
}
