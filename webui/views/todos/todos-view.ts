/// What the Todos view derives from the todos: the tag options, the filters
/// and the set of todos ticked while the view is shown.

import { compareText, matchTaskLine, normalizeTagPath, todoLine, type TodoItem } from '$model';

/// "open" lists open todos (and those ticked in this view); "all" every one.
export type TodoStateFilter = 'open' | 'all';

export interface TodoTagOption {
  /// A normalised tag path.
  id: string;
  /// "#" and the path.
  label: string;
  /// Todos whose note has the path or a path below it.
  count: number;
}

/// The new todo line of the form.
export const emptyTodoLine = '- [ ] ';

/// The text with every line break, and the white space around it, as one
/// space.
export function singleLine(text: string): string {
  return text.replace(/\s*[\r\n\u2028\u2029]+\s*/g, ' ');
}

/// A line without its leading task marker; any other line as it is.
export function withoutTaskMarker(line: string): string {
  const task = matchTaskLine(line);
  return task ? line.slice(task.contentFrom) : line;
}

function todoTagPaths(todo: TodoItem): string[] {
  return todo.sourceNoteTags.map(normalizeTagPath).filter((path) => path !== '');
}

/// One option per tag path and each of its prefixes among the todos' notes,
/// each todo counted once per path, sorted by path.
export function todoTagOptions(todos: readonly TodoItem[]): TodoTagOption[] {
  const counts = new Map<string, number>();
  for (const todo of todos) {
    const paths = new Set<string>();
    for (const path of todoTagPaths(todo)) {
      const segments = path.split('/');
      for (let i = 1; i <= segments.length; i++) paths.add(segments.slice(0, i).join('/'));
    }
    for (const path of paths) counts.set(path, (counts.get(path) ?? 0) + 1);
  }
  return [...counts]
    .sort(([a], [b]) => compareText(a, b))
    .map(([id, count]) => ({ id, label: `#${id}`, count }));
}

/// Whether the todo's note has the tag path or one below it; "all" passes
/// every todo.
export function todoPassesTagFilter(todo: TodoItem, filter: string): boolean {
  if (filter === 'all') return true;
  return todoTagPaths(todo).some((path) => path === filter || path.startsWith(`${filter}/`));
}

/// The todos the list shows, in their order.
export function visibleTodos(
  todos: readonly TodoItem[],
  state: TodoStateFilter,
  tag: string,
  recentlyDone: ReadonlySet<string>
): TodoItem[] {
  return todos.filter(
    (todo) => todoPassesTagFilter(todo, tag) && (state === 'all' || !todo.checked || recentlyDone.has(todo.id))
  );
}

/// The recently done ids after a row of `todo` was changed to `line`: a
/// tick of an open todo adds its id, an untick removes it; a line that is
/// no task line changes nothing. Answers the same set when nothing changed.
export function afterRowEdit(recentlyDone: ReadonlySet<string>, todo: TodoItem, line: string): ReadonlySet<string> {
  const task = matchTaskLine(line);
  if (!task) return recentlyDone;
  if (task.checked && !todo.checked && !recentlyDone.has(todo.id)) return new Set([...recentlyDone, todo.id]);
  if (!task.checked && recentlyDone.has(todo.id)) {
    const next = new Set(recentlyDone);
    next.delete(todo.id);
    return next;
  }
  return recentlyDone;
}

/// One row of the list: a key that stays while the row is shown, its todo
/// and the line its editor shows.
export interface TodoRow {
  key: string;
  todo: TodoItem;
  line: string;
}

/// The rows of the todos, each keyed by its todo's id.
export function todoRows(todos: readonly TodoItem[]): TodoRow[] {
  return todos.map((todo) => ({ key: todo.id, todo, line: todoLine(todo) }));
}

/// The row that has the focus, and the line last written from it (none
/// before its first edit).
export interface HeldRow {
  key: string;
  written?: string;
}

/// The rows while one of them has the focus: the rows of `frozen` in their
/// order, each with its todo as it is now. The held row keeps the line
/// written from it, also when that is no task line any more; a later todo of
/// its note is found at its offset moved by the held line's change in
/// length. A row whose todo is gone stays as it was.
export function heldRows(frozen: readonly TodoRow[], held: HeldRow, todos: readonly TodoItem[]): TodoRow[] {
  const heldRow = frozen.find((row) => row.key === held.key);
  if (!heldRow) return [...frozen];
  const byId = new Map(todos.map((todo) => [todo.id, todo]));
  const base = heldRow.todo;
  const line = held.written ?? heldRow.line;
  const delta = line.length - (base.sourceTo - base.sourceFrom);
  return frozen.map((row) => {
    if (row === heldRow) {
      const todo = byId.get(base.id) ?? { ...base, sourceTo: base.sourceFrom + line.length };
      return { key: row.key, todo, line };
    }
    const { sourceNoteId, sourceFrom } = row.todo;
    const moved = sourceNoteId === base.sourceNoteId && sourceFrom > base.sourceFrom;
    const now = byId.get(moved ? `${sourceNoteId}:${sourceFrom + delta}` : row.todo.id);
    return now ? { key: row.key, todo: now, line: todoLine(now) } : row;
  });
}
