/// What the Todos view derives from the todos: the tag options, the filters
/// and the set of todos ticked while the view is shown.

import { compareText, matchTaskLine, sharedTagPaths, tagPaths, todoLine, type TagFacts, type TagFactsByList, type TodoItem } from '$model';
import { exchangedSince, replacedAt } from '$model/list-changes';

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

// The paths of each note's tag list, which its todos share.
const pathsOfList = new WeakMap<readonly string[], TagFacts>();

// `known` shares the facts of equal lists of different notes.
function listPaths(tags: readonly string[], known?: TagFactsByList): TagFacts {
  let facts = pathsOfList.get(tags);
  if (!facts) pathsOfList.set(tags, (facts = known ? sharedTagPaths(tags, known) : tagPaths(tags)));
  return facts;
}

/// The tag options and the number of open todos of a todos list, followed
/// from the todos taken out and put in when the list remembers them
/// (`exchangedSince`), else counted again.
export class TodoTally {
  #todos: readonly TodoItem[] | undefined;
  #counts = new Map<string, number>();
  #open = 0;
  #options: TodoTagOption[] | undefined;

  follow(todos: readonly TodoItem[]): this {
    if (todos === this.#todos) return this;
    const exchanged = this.#todos ? exchangedSince(todos, this.#todos) : null;
    this.#todos = todos;
    if (!exchanged) {
      this.#counts.clear();
      this.#open = 0;
      this.#options = undefined;
      this.#add(todos, 1);
      return this;
    }
    this.#add(exchanged.removed, -1);
    this.#add(exchanged.added, 1);
    return this;
  }

  /// One option per tag path and each of its prefixes among the todos'
  /// notes, each todo counted once per path, sorted by path.
  get options(): TodoTagOption[] {
    return (this.#options ??= [...this.#counts]
      .sort(([a], [b]) => compareText(a, b))
      .map(([id, count]) => ({ id, label: `#${id}`, count })));
  }

  get openCount(): number {
    return this.#open;
  }

  #add(todos: readonly TodoItem[], sign: 1 | -1): void {
    const byList = new Map<readonly string[], number>();
    for (const todo of todos) {
      byList.set(todo.sourceNoteTags, (byList.get(todo.sourceNoteTags) ?? 0) + 1);
      if (!todo.checked) this.#open += sign;
    }
    const changes = new Map<string, number>();
    const known: TagFactsByList = new Map();
    for (const [tags, count] of byList) for (const path of listPaths(tags, known).prefixes) changes.set(path, (changes.get(path) ?? 0) + sign * count);
    for (const [path, change] of changes) {
      if (change === 0) continue;
      const count = (this.#counts.get(path) ?? 0) + change;
      if (count > 0) this.#counts.set(path, count);
      else this.#counts.delete(path);
      this.#options = undefined;
    }
  }
}

/// One option per tag path and each of its prefixes among the todos' notes,
/// each todo counted once per path, sorted by path.
export function todoTagOptions(todos: readonly TodoItem[]): TodoTagOption[] {
  return new TodoTally().follow(todos).options;
}

/// Whether the todo's note has the tag path or one below it; "all" passes
/// every todo.
export function todoPassesTagFilter(todo: TodoItem, filter: string): boolean {
  if (filter === 'all') return true;
  return listPaths(todo.sourceNoteTags).paths.some((path) => path === filter || path.startsWith(`${filter}/`));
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

/// One row of the list: a key that stays while the row is shown, its todo,
/// the line its editor shows and the height assumed until it is measured.
export interface TodoRow {
  key: string;
  todo: TodoItem;
  line: string;
  estimate: number;
}

// The height of a row with one line of text and one meta line.
const rowEstimate = 78;

const rowOf = (key: string, todo: TodoItem, line = todoLine(todo)): TodoRow => ({ key, todo, line, estimate: rowEstimate });

/// The rows of the todos, each keyed by its todo's id.
export function todoRows(todos: readonly TodoItem[]): TodoRow[] {
  return todos.map((todo) => rowOf(todo.id, todo));
}

/// The row that has the focus, and the line last written from it (none
/// before its first edit).
export interface HeldRow {
  key: string;
  written?: string;
}

// The held row of a frozen list, the line it shows and how much longer that
// line is than its todo's: the later todos of its note move by as much.
interface Holding {
  row: TodoRow;
  line: string;
  delta: number;
}

function holdingOf(frozen: readonly TodoRow[], held: HeldRow): Holding | undefined {
  const row = frozen.find((each) => each.key === held.key);
  if (!row) return undefined;
  const line = held.written ?? row.line;
  return { row, line, delta: line.length - (row.todo.sourceTo - row.todo.sourceFrom) };
}

// A frozen row with its todo as `find` knows it now (by id).
function rowNow(row: TodoRow, holding: Holding, find: (id: string) => TodoItem | undefined): TodoRow {
  const base = holding.row.todo;
  if (row === holding.row) {
    const todo = find(base.id) ?? { ...base, sourceTo: base.sourceFrom + holding.line.length };
    return rowOf(row.key, todo, holding.line);
  }
  const { sourceNoteId, sourceFrom } = row.todo;
  const moved = sourceNoteId === base.sourceNoteId && sourceFrom > base.sourceFrom;
  const now = find(moved ? `${sourceNoteId}:${sourceFrom + holding.delta}` : row.todo.id);
  // A row whose todo is the same object keeps its line: it is kept whole.
  return now && now !== row.todo ? rowOf(row.key, now) : row;
}

/// The rows while one of them has the focus: the rows of `frozen` in their
/// order, each with its todo as it is now. The held row keeps the line
/// written from it, also when that is no task line any more; a later todo of
/// its note is found at its offset moved by the held line's change in
/// length. A row whose todo is gone stays as it was.
export function heldRows(frozen: readonly TodoRow[], held: HeldRow, todos: readonly TodoItem[]): TodoRow[] {
  const holding = holdingOf(frozen, held);
  if (!holding) return [...frozen];
  const byId = new Map(todos.map((todo) => [todo.id, todo]));
  return frozen.map((row) => rowNow(row, holding, (id) => byId.get(id)));
}

/// `heldRows` of one frozen list while its todos change: after the first
/// call, only the rows of the held row's note and those whose todo was taken
/// out or put in since the last call are worked out again, when the todos
/// remember how they were made from the last ones (`exchangedSince`).
export class HeldRows {
  #last: { frozen: readonly TodoRow[]; key: string; todos: readonly TodoItem[]; rows: TodoRow[] } | undefined;
  // Of the last frozen list and held row: the held note's todos now, the
  // places of its rows and the places of the other rows by todo id.
  #ofNote: Map<string, TodoItem> | undefined;
  #notePlaces: number[] = [];
  #placeOf = new Map<string, number>();

  rows(frozen: readonly TodoRow[], held: HeldRow, todos: readonly TodoItem[]): TodoRow[] {
    const last = this.#last;
    const exchanged = last && last.frozen === frozen && last.key === held.key ? exchangedSince(todos, last.todos) : null;
    const holding = exchanged ? holdingOf(frozen, held) : undefined;
    let rows: TodoRow[];
    if (last && exchanged && holding) {
      rows = this.#followed(frozen, holding, todos, last.rows, exchanged);
    } else {
      rows = heldRows(frozen, held, todos);
      this.#ofNote = undefined;
    }
    this.#last = { frozen, key: held.key, todos, rows };
    return rows;
  }

  #followed(
    frozen: readonly TodoRow[],
    holding: Holding,
    todos: readonly TodoItem[],
    earlier: TodoRow[],
    exchanged: { removed: readonly TodoItem[]; added: readonly TodoItem[] }
  ): TodoRow[] {
    const noteId = holding.row.todo.sourceNoteId;
    let ofNote = this.#ofNote;
    if (!ofNote) {
      // The first time for this held row: the places of its list's rows.
      this.#ofNote = ofNote = new Map();
      for (const todo of todos) if (todo.sourceNoteId === noteId) ofNote.set(todo.id, todo);
      this.#notePlaces = [];
      this.#placeOf.clear();
      frozen.forEach((row, at) => (row.todo.sourceNoteId === noteId ? this.#notePlaces.push(at) : this.#placeOf.set(row.todo.id, at)));
    } else {
      for (const todo of exchanged.removed) if (todo.sourceNoteId === noteId && ofNote.get(todo.id) === todo) ofNote.delete(todo.id);
      for (const todo of exchanged.added) if (todo.sourceNoteId === noteId) ofNote.set(todo.id, todo);
    }
    const added = new Map(exchanged.added.map((todo) => [todo.id, todo]));
    const removed = new Set(exchanged.removed);
    // A row of another note: its todo is the one put in with its id, else
    // gone when taken out (the frozen row stays), else as it was.
    const otherRow = (place: number): TodoRow => {
      const row = frozen[place];
      if (added.has(row.todo.id)) return rowNow(row, holding, (id) => added.get(id));
      return removed.has(earlier[place].todo) ? row : earlier[place];
    };
    const places = new Set(this.#notePlaces);
    for (const todo of [...exchanged.removed, ...exchanged.added]) {
      const at = todo.sourceNoteId === noteId ? undefined : this.#placeOf.get(todo.id);
      if (at !== undefined) places.add(at);
    }
    const at: number[] = [];
    const items: TodoRow[] = [];
    for (const place of [...places].sort((a, b) => a - b)) {
      const row = frozen[place];
      const next = row.todo.sourceNoteId === noteId ? rowNow(row, holding, (id) => ofNote.get(id)) : otherRow(place);
      if (next !== earlier[place]) {
        at.push(place);
        items.push(next);
      }
    }
    return at.length === 0 ? earlier : replacedAt(earlier, at, items);
  }
}
