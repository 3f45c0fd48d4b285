import { syntaxTree } from '@codemirror/language';
import { EditorSelection, StateField, type EditorState, type Line } from '@codemirror/state';
import { showTooltip, type EditorView, type Tooltip } from '@codemirror/view';
import { matchTaskLine } from '../model/task-line';
import type { CommandTarget } from './formatting';

/// Position of the "[" of the task checkbox on `line`, or null. The syntax
/// tree comes first so that tasks inside quotes count too.
function checkboxOn(state: EditorState, line: Line): number | null {
  let box: number | null = null;
  syntaxTree(state).iterate({
    from: line.from,
    to: line.to,
    enter(node) {
      if (box === null && node.name === 'TaskMarker' && node.from >= line.from && node.to <= line.to) box = node.from;
      return box === null;
    }
  });
  if (box !== null) return box;
  const parts = matchTaskLine(line.text);
  return parts ? line.from + parts.markerFrom : null;
}

/// Checks or unchecks the task on the line of every selection head; where
/// no such line holds a task, puts a new empty task below each line (or on
/// it, when blank). Declines on a read-only state, else reports success.
export function toggleTask(target: CommandTarget): boolean {
  const { state } = target;
  if (state.readOnly) return false;
  const lines = new Map<number, Line>();
  for (const range of state.selection.ranges) {
    const line = state.doc.lineAt(range.head);
    lines.set(line.number, line);
  }
  const toggles = [];
  for (const line of lines.values()) {
    const box = checkboxOn(state, line);
    if (box === null) continue;
    const done = /[xX]/.test(state.sliceDoc(box + 1, box + 2));
    toggles.push({ from: box + 1, to: box + 2, insert: done ? ' ' : 'X' });
  }
  if (toggles.length) {
    target.dispatch(state.update({ changes: toggles, userEvent: 'input' }));
    return true;
  }
  const seen = new Set<number>();
  const edit = state.changeByRange((range) => {
    const line = state.doc.lineAt(range.head);
    if (seen.has(line.number)) return { range: EditorSelection.cursor(range.head) };
    seen.add(line.number);
    const indent = /^\s*/.exec(line.text)![0];
    const task = indent + '- [ ] ';
    if (line.text.trim() === '') {
      return { changes: { from: line.from, to: line.to, insert: task }, range: EditorSelection.cursor(line.from + task.length) };
    }
    return { changes: { from: line.to, insert: '\n' + task }, range: EditorSelection.cursor(line.to + 1 + task.length) };
  });
  target.dispatch(state.update(edit, { userEvent: 'input.task', scrollIntoView: true }));
  return true;
}

function runLines(state: EditorState): Line[] {
  const { doc } = state;
  const { main } = state.selection;
  if (!main.empty) {
    const first = doc.lineAt(main.from);
    let last = doc.lineAt(main.to);
    if (last.number > first.number && main.to === last.from) last = doc.line(last.number - 1);
    const lines = [];
    for (let n = first.number; n <= last.number; n++) lines.push(doc.line(n));
    return lines;
  }
  const isTask = (n: number) => matchTaskLine(doc.line(n).text) !== null;
  const at = doc.lineAt(main.head).number;
  if (!isTask(at)) return [];
  let top = at;
  let bottom = at;
  while (top > 1 && isTask(top - 1)) top--;
  while (bottom < doc.lines && isTask(bottom + 1)) bottom++;
  const lines = [];
  for (let n = top; n <= bottom; n++) lines.push(doc.line(n));
  return lines;
}

/// The run of lines that `reorderTodos` would reorder and its new text, or
/// null when it would change nothing.
export function todoReorder(state: EditorState): { from: number; to: number; text: string } | null {
  const lines = runLines(state);
  const done = (line: Line) => matchTaskLine(line.text)?.checked === true;
  if (lines.filter((line) => matchTaskLine(line.text)).length < 2) return null;
  const firstDone = lines.findIndex(done);
  if (firstDone < 0 || !lines.slice(firstDone).some((line) => !done(line))) return null;
  const order = [...lines.filter((line) => !done(line)), ...lines.filter(done)];
  return { from: lines[0].from, to: lines[lines.length - 1].to, text: order.map((line) => line.text).join('\n') };
}

/// Moves the done tasks of the run around the selection below the lines
/// that are not done. Returns whether it changed the text; declines on a
/// read-only state.
export function reorderTodos(target: CommandTarget & { focus?: () => void }): boolean {
  const { state } = target;
  if (state.readOnly) return false;
  const reorder = todoReorder(state);
  if (!reorder) return false;
  target.dispatch(
    state.update({
      changes: { from: reorder.from, to: reorder.to, insert: reorder.text },
      selection: EditorSelection.range(reorder.from, reorder.from + reorder.text.length),
      userEvent: 'input.reorder-todos',
      scrollIntoView: true
    })
  );
  target.focus?.();
  return true;
}

function reorderTooltip(state: EditorState): Tooltip | null {
  if (state.selection.main.empty) return null;
  const reorder = todoReorder(state);
  if (!reorder) return null;
  return {
    pos: reorder.from,
    above: true,
    arrow: false,
    create(view: EditorView) {
      const dom = document.createElement('div');
      dom.className = 'cm-todo-reorder-tooltip';
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'cm-todo-reorder-button';
      button.textContent = 'Move Todo to the Top';
      button.addEventListener('mousedown', (event) => event.preventDefault());
      button.addEventListener('click', () => reorderTodos(view));
      dom.append(button);
      return { dom };
    }
  };
}

/// The "Move Todo to the Top" button above a selection whose done tasks
/// `reorderTodos` would move.
export const reorderTooltipField = StateField.define<Tooltip | null>({
  create: reorderTooltip,
  update(tooltip, tr) {
    return tr.docChanged || tr.selection ? reorderTooltip(tr.state) : tooltip;
  },
  provide: (field) => showTooltip.from(field)
});
