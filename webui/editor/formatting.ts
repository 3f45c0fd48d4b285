import { EditorSelection, type EditorState, type SelectionRange, type Transaction } from '@codemirror/state';
import { findEnclosingPair } from './delimiters';

/// What the formatting commands act on: an editor view, or any holder of a
/// state with a dispatch function.
export interface CommandTarget {
  state: EditorState;
  dispatch: (tr: Transaction) => void;
}

const formatEvent = 'input.markdown-format';

/// The text from..to, both limited to the document.
export function clampedSlice(state: EditorState, from: number, to: number): string {
  return state.sliceDoc(Math.max(0, from), Math.max(0, Math.min(state.doc.length, to)));
}

/// A range from..to pointing the same way as `like`.
export function rangeLike(like: SelectionRange, from: number, to: number): SelectionRange {
  return like.head < like.anchor ? EditorSelection.range(to, from) : EditorSelection.range(from, to);
}

/// Toggles the inline formatting with opener `open` and closer `close` on
/// every selection range: unwraps a wrapped selection or a surrounded range,
/// steps out of, splits or punches a hole in an enclosing pair (for markers
/// that are their own closer), and wraps otherwise. Declines on a read-only
/// state; else reports success.
export function toggleInlineMarkup(target: CommandTarget, open: string, close: string = open): boolean {
  const { state } = target;
  if (state.readOnly) return false;
  const o = open.length;
  const c = close.length;
  const edit = state.changeByRange((range) => {
    const { from, to } = range;
    const text = state.sliceDoc(from, to);
    if (!range.empty && text.length >= o + c && text.startsWith(open) && text.endsWith(close)) {
      return {
        changes: [
          { from, to: from + o },
          { from: to - c, to }
        ],
        range: rangeLike(range, from, to - o - c)
      };
    }
    if (from >= o && clampedSlice(state, from - o, from) === open && clampedSlice(state, to, to + c) === close) {
      return {
        changes: [
          { from: from - o, to: from },
          { from: to, to: to + c }
        ],
        range: range.empty ? EditorSelection.cursor(from - o) : rangeLike(range, from - o, to - o)
      };
    }
    if (open === close) {
      const line = state.doc.lineAt(from);
      const pair = findEnclosingPair(line.text, line.from, from, to, open);
      if (pair && from >= pair.openTo && to <= pair.closeFrom) {
        if (range.empty && from === pair.closeFrom) return { range: EditorSelection.cursor(pair.closeTo) };
        const before = state.sliceDoc(pair.openTo, from);
        const after = state.sliceDoc(to, pair.closeFrom);
        if (range.empty) {
          const kept = before ? open + before + open : '';
          return {
            changes: { from: pair.openFrom, to: pair.closeTo, insert: kept + after },
            range: EditorSelection.cursor(pair.openFrom + kept.length)
          };
        }
        const beforeText = before.trimEnd();
        const beforeSpace = before.slice(beforeText.length);
        const afterText = after.trimStart();
        const afterSpace = after.slice(0, after.length - afterText.length);
        const head = (beforeText ? open + beforeText + open : '') + beforeSpace;
        const insert = head + text + afterSpace + (afterText ? open + afterText + open : '');
        const start = pair.openFrom + head.length;
        return {
          changes: { from: pair.openFrom, to: pair.closeTo, insert },
          range: rangeLike(range, start, start + text.length)
        };
      }
    }
    if (range.empty) return { changes: { from, insert: open + close }, range: EditorSelection.cursor(from + o) };
    return {
      changes: [
        { from, insert: open },
        { from: to, insert: close }
      ],
      range: rangeLike(range, from + o, to + o)
    };
  });
  target.dispatch(state.update(edit, { userEvent: formatEvent, scrollIntoView: true }));
  return true;
}

function mainLines(state: EditorState) {
  const { main } = state.selection;
  const lines = [];
  const last = state.doc.lineAt(main.to).number;
  for (let n = state.doc.lineAt(main.from).number; n <= last; n++) lines.push(state.doc.line(n));
  return lines;
}

function dispatchLineChanges(target: CommandTarget, changes: { from: number; to?: number; insert?: string }[]) {
  const { state } = target;
  const set = state.changes(changes);
  target.dispatch(
    state.update({
      changes: set,
      selection: state.selection.map(set, 1),
      userEvent: formatEvent,
      scrollIntoView: true
    })
  );
}

/// Removes `prefix` from the lines of the main selection when every one of
/// them starts with it, else puts it in front of each of them. Declines on a
/// read-only state.
export function toggleLinePrefix(target: CommandTarget, prefix: string): boolean {
  if (target.state.readOnly) return false;
  const lines = mainLines(target.state);
  const remove = lines.every((line) => line.text.startsWith(prefix));
  dispatchLineChanges(
    target,
    lines.map((line) => (remove ? { from: line.from, to: line.from + prefix.length } : { from: line.from, insert: prefix }))
  );
  return true;
}

const headingMarker = /^#{1,6}\s+/;

/// Heading `prefix` ("#" to "######" and a space) on the lines of the main
/// selection: removes the heading marker of each line when every line starts
/// with `prefix`, else gives each line that marker. Declines on a read-only
/// state.
export function toggleHeading(target: CommandTarget, prefix: string): boolean {
  if (target.state.readOnly) return false;
  const lines = mainLines(target.state);
  const remove = lines.every((line) => line.text.startsWith(prefix));
  const changes = [];
  for (const line of lines) {
    const marker = headingMarker.exec(line.text)?.[0] ?? '';
    const insert = remove ? '' : prefix;
    if (marker !== insert) changes.push({ from: line.from, to: line.from + marker.length, insert });
  }
  dispatchLineChanges(target, changes);
  return true;
}

/// Puts `text` on the line of the main selection when that line is blank,
/// else on a new line below it, with the cursor `offset` characters into
/// it. Declines on a read-only state.
export function insertBlockBelow(target: CommandTarget, text: string, offset: number): boolean {
  const { state } = target;
  if (state.readOnly) return false;
  const line = state.doc.lineAt(state.selection.main.from);
  const blank = line.text.trim() === '';
  const start = blank ? line.from : line.to + 1;
  target.dispatch(
    state.update({
      changes: blank ? { from: line.from, to: line.to, insert: text } : { from: line.to, insert: '\n' + text },
      selection: EditorSelection.cursor(start + offset),
      userEvent: formatEvent,
      scrollIntoView: true
    })
  );
  return true;
}

const fence = '```';

/// Inserts an empty fenced code block below the cursor, or fences the main
/// selection (which stays selected). Declines on a read-only state.
export function insertCodeBlock(target: CommandTarget): boolean {
  const { state } = target;
  if (state.readOnly) return false;
  const { main } = state.selection;
  if (main.empty) return insertBlockBelow(target, `${fence}\n\n${fence}`, 4);
  const selected = state.sliceDoc(main.from, main.to);
  const start = main.from + fence.length + 1;
  target.dispatch(
    state.update({
      changes: { from: main.from, to: main.to, insert: `${fence}\n${selected}\n${fence}` },
      selection: EditorSelection.range(start, start + selected.length),
      userEvent: formatEvent,
      scrollIntoView: true
    })
  );
  return true;
}

/// Selects the whole line (without its line break) of every range's head.
export function selectLines(target: CommandTarget): boolean {
  const { state } = target;
  const ranges = state.selection.ranges.map((range) => {
    const line = state.doc.lineAt(range.head);
    return EditorSelection.range(line.from, line.to);
  });
  target.dispatch(
    state.update({
      selection: EditorSelection.create(ranges, state.selection.mainIndex),
      userEvent: 'select.line',
      scrollIntoView: true
    })
  );
  return true;
}
