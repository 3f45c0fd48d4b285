/// Todo items: every task line of a note body. Offsets count the body after
/// every "\r\n" became "\n", as record offsets do, and each todo's
/// `sourceFrom`..`sourceTo` covers exactly its line, whatever break ends it.

import { noteBody } from './front-matter';
import { forEachTaskLine, matchTaskLine } from './task-line';

/// One task line of a note.
export interface TodoItem {
  /// The note id, ":", `sourceFrom`.
  id: string;
  sourceNoteId: string;
  sourceNoteTitle: string;
  sourceNoteTags: string[];
  /// Offset of the line's first character in the body.
  sourceFrom: number;
  /// Offset just after the line's last character (before its line break).
  sourceTo: number;
  /// The line's number in the editor, from 1.
  lineNumber: number;
  /// The line up to and including "[".
  prefixBeforeStatus: string;
  /// "]" and the spaces and tabs after it.
  markerSuffix: string;
  /// The box holds "x" or "X".
  checked: boolean;
  /// The rest of the line.
  text: string;
  /// The note's `updatedAt`.
  updatedAt: number;
}

export interface TodoSource {
  readonly id: string;
  readonly title: string;
  readonly tags: string[];
  readonly content: string;
  readonly updatedAt: number;
}

/// The todos of one note, in line order.
export function noteTodos(note: TodoSource): TodoItem[] {
  const body = noteBody(note.content).replace(/\r\n/g, '\n');
  const todos: TodoItem[] = [];
  let lineNumber = 1;
  let counted = 0;
  forEachTaskLine(body, (from, to, parts) => {
    // The editor starts a new line only at "\n" and "\r".
    for (; counted < from; counted++) {
      const code = body.charCodeAt(counted);
      if (code === 10 || code === 13) lineNumber++;
    }
    todos.push({
      id: `${note.id}:${from}`,
      sourceNoteId: note.id,
      sourceNoteTitle: note.title,
      sourceNoteTags: note.tags,
      sourceFrom: from,
      sourceTo: to,
      lineNumber,
      prefixBeforeStatus: body.slice(from, from + parts.markerFrom + 1),
      markerSuffix: body.slice(from + parts.markerTo - 1, from + parts.contentFrom),
      checked: parts.checked,
      text: body.slice(from + parts.contentFrom, to),
      updatedAt: note.updatedAt
    });
  });
  return todos;
}

/// How many todos `noteTodos` finds in the note, without making them.
export function countTodos(note: TodoSource): number {
  let count = 0;
  forEachTaskLine(noteBody(note.content), () => count++);
  return count;
}

/// The todos of the given notes (the store passes its live notes): open ones
/// first, each state newest note first; equal ranks keep note and line order.
export function collectTodos(notes: readonly TodoSource[]): TodoItem[] {
  return notes.flatMap(noteTodos).sort(compareTodoRank);
}

/// The todo list's order before note and line order: open first, then the
/// newest note first.
export function compareTodoRank(a: TodoItem, b: TodoItem): number {
  return Number(a.checked) - Number(b.checked) || b.updatedAt - a.updatedAt;
}

const breakChars = '\n\r\u2028\u2029';

/// Whether `body` (with "\r\n" as "\n", as todo offsets count it) still
/// holds a whole line at the todo's offsets: `expected` exactly when given,
/// else a task line with the todo's marker, state and text.
export function todoLineStands(body: string, todo: TodoItem, expected?: string): boolean {
  const from = todo.sourceFrom;
  const to = expected === undefined ? todo.sourceTo : from + expected.length;
  if (from < 0 || to > body.length || from > to) return false;
  if (from > 0 && !breakChars.includes(body[from - 1])) return false;
  if (to < body.length && !breakChars.includes(body[to])) return false;
  const line = body.slice(from, to);
  if ([...line].some((char) => breakChars.includes(char))) return false;
  if (expected !== undefined) return line === expected;
  const parts = matchTaskLine(line);
  return (
    parts !== null &&
    parts.checked === todo.checked &&
    line.slice(0, parts.markerFrom + 1) === todo.prefixBeforeStatus &&
    line.slice(parts.markerTo - 1, parts.contentFrom) === todo.markerSuffix &&
    line.slice(parts.contentFrom) === todo.text
  );
}

/// What changes in a todo's line.
export interface TodoChange {
  checked?: boolean;
  text?: string;
}

/// The todo's line with an optional new state or text; a done box is written
/// "X". A new text after a bare "]" gets a space, so the line stays a task.
export function todoLine(todo: TodoItem, change: TodoChange = {}): string {
  const checked = change.checked ?? todo.checked;
  const text = change.text ?? todo.text;
  const suffix = todo.markerSuffix === ']' && text !== '' && !/^[ \t]/.test(text) ? '] ' : todo.markerSuffix;
  return `${todo.prefixBeforeStatus}${checked ? 'X' : ' '}${suffix}${text}`;
}
