/// Tab and Shift-Tab on list items: an item moves to the content column of
/// the item above it (three spaces under "1. ", two under "- "), as other
/// Markdown readers nest it, and back out to its parent's column.
import { EditorSelection, type ChangeSpec, type EditorState } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';

const itemPattern = /^([ \t]*)([-*+]|\d{1,9}[.)])([ \t]+|$)/;

interface ListItem {
  indent: number;
  content: number; // the column where the item's text starts
}

function listItem(text: string): ListItem | null {
  const match = itemPattern.exec(text);
  if (!match || match[1].includes('\t')) return null;
  const indent = match[1].length;
  return { indent, content: indent + match[2].length + Math.max(1, match[3].length) };
}

/// The nearest item above `lineNumber` that `accept` takes, looking past
/// the lines that belong to deeper items; a blank-free run of text only.
function itemAbove(state: EditorState, lineNumber: number, accept: (item: ListItem) => boolean): ListItem | null {
  for (let n = lineNumber - 1; n >= 1; n--) {
    const text = state.doc.line(n).text;
    if (!text.trim()) return null;
    const item = listItem(text);
    if (item && accept(item)) return item;
  }
  return null;
}

function shiftLines(view: EditorView, delta: number, first: number, last: number): boolean {
  const { state } = view;
  const changes: ChangeSpec[] = [];
  for (let n = first; n <= last; n++) {
    const line = state.doc.line(n);
    if (!line.text.trim()) continue;
    if (delta > 0) changes.push({ from: line.from, insert: ' '.repeat(delta) });
    else {
      const spaces = /^ */.exec(line.text)![0].length;
      changes.push({ from: line.from, to: line.from + Math.min(spaces, -delta) });
    }
  }
  const changeSet = state.changes(changes);
  view.dispatch({
    changes: changeSet,
    selection: EditorSelection.create(
      state.selection.ranges.map((r) => EditorSelection.range(changeSet.mapPos(r.anchor, 1), changeSet.mapPos(r.head, 1))),
      state.selection.mainIndex
    ),
    userEvent: delta > 0 ? 'input.indent' : 'delete.dedent',
    scrollIntoView: true
  });
  return true;
}

function selectedLines(state: EditorState): [number, number] {
  const { main } = state.selection;
  return [state.doc.lineAt(main.from).number, state.doc.lineAt(main.to).number];
}

/// Tab on a list item: indents the selected lines so that the first one
/// sits at the content column of the item above it. Declines elsewhere.
export function indentListItem(view: EditorView): boolean {
  const { state } = view;
  if (state.readOnly || state.selection.ranges.length > 1) return false;
  const [first, last] = selectedLines(state);
  const item = listItem(state.doc.line(first).text);
  if (!item) return false;
  const above = itemAbove(state, first, (other) => other.indent <= item.indent);
  if (!above || above.content <= item.indent) return false;
  return shiftLines(view, above.content - item.indent, first, last);
}

/// Shift-Tab on a nested list item: back to the column of its parent.
export function outdentListItem(view: EditorView): boolean {
  const { state } = view;
  if (state.readOnly || state.selection.ranges.length > 1) return false;
  const [first, last] = selectedLines(state);
  const item = listItem(state.doc.line(first).text);
  if (!item || item.indent === 0) return false;
  const parent = itemAbove(state, first, (other) => other.indent < item.indent);
  return shiftLines(view, (parent ? parent.indent : 0) - item.indent, first, last);
}
