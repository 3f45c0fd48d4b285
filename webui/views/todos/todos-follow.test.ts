import { describe, expect, it } from 'vitest';
import { normalizeNote, replacedAt, type PageNote } from '$model';
import { exchangedSince } from '$model/list-changes';
import { NoteIndex } from '$model/note-index';
import { HeldRows, heldRows, todoRows, TodoTally, todoTagOptions, type HeldRow, type TodoRow } from './todos-view';
import { randomSource, type Random } from '$model/testing/random-source';

const tagPool = ['work', 'Work/Ideas', 'work/ideas/later', 'home', ' misc ', 'x/'];
const lines = ['- [ ] call back', '- [x] paid', '  - [ ] nested !2026-03-05', 'plain line', '* [X] done'];

function randomNote(random: Random, id: string, updatedAt: number): PageNote {
  const tags = [...new Set(Array.from({ length: random.int(3) }, () => random.pick(tagPool)))];
  const body = Array.from({ length: random.int(6) }, () => random.pick(lines) + ' '.repeat(random.int(3))).join('\n');
  return normalizeNote({ id, title: id, content: `---\nid: ${id}\n---\n${body}`, tags, updatedAt });
}

// The index's todos after each of `steps` random edits (a note's text, tags
// or tick changed in place), as the Todos view is given them; every other
// edit is of the note `focus` names, when it names one.
function* editedTodos(seed: number, steps: number, focus: () => string | undefined = () => undefined) {
  const random = randomSource(seed);
  let notes = Array.from({ length: 300 }, (_, i) => randomNote(random, `n${i}`, 1000 - i));
  const index = new NoteIndex();
  yield index.sync(notes).todos;
  for (let step = 0; step < steps; step++) {
    const focused = random.next() < 0.5 ? notes.findIndex((note) => note.id === focus()) : -1;
    const at = focused >= 0 ? focused : random.int(notes.length);
    notes = replacedAt(notes, [at], [randomNote(random, notes[at].id, notes[at].updatedAt)]);
    yield index.sync(notes).todos;
  }
}

const rowsText = (rows: readonly TodoRow[]) => JSON.stringify(rows.map((row) => [row.key, row.todo.id, row.todo.sourceTo, row.line]));

describe('the Todos view follows the todos an edit changed', () => {
  it.each([1, 2, 3])('tag options and open count over random edits match a fresh count (seed %i)', (seed) => {
    const tally = new TodoTally();
    let previous: readonly unknown[] | undefined;
    let followed = 0;
    for (const todos of editedTodos(seed, 200)) {
      if (previous && exchangedSince(todos, previous)) followed += 1;
      previous = todos;
      tally.follow(todos);
      expect(tally.options).toEqual(todoTagOptions(todos));
      expect(tally.openCount).toBe(todos.filter((todo) => !todo.checked).length);
    }
    // The index's lists tell what each edit changed.
    expect(followed).toBe(200);
  });

  it.each([1, 2, 3])('held rows over random edits and written lines match a full lookup (seed %i)', (seed) => {
    const random = randomSource(seed + 10);
    const follower = new HeldRows();
    let frozen: TodoRow[] | undefined;
    let held: HeldRow | undefined;
    const heldNote = () => frozen?.find((row) => row.key === held?.key)?.todo.sourceNoteId;
    for (const todos of editedTodos(seed, 200, heldNote)) {
      if (!frozen || random.next() < 0.05) {
        frozen = todoRows(todos);
        held = { key: random.pick(frozen).key };
      } else if (random.next() < 0.5) {
        held = { key: held!.key, written: random.pick(lines) + 'x'.repeat(random.int(4)) };
      }
      expect(rowsText(follower.rows(frozen, held!, todos))).toBe(rowsText(heldRows(frozen, held!, todos)));
    }
  });

  it('leaves the rows an edit did not reach as they were', () => {
    const runs = [...editedTodos(4, 3)];
    const frozen = todoRows(runs[0]);
    const held = { key: frozen[0].key };
    const follower = new HeldRows();
    const first = follower.rows(frozen, held, runs[0]);
    const second = follower.rows(frozen, held, runs[1]);
    const kept = second.filter((row, at) => row === first[at]).length;
    expect(kept).toBeGreaterThan(frozen.length - 20);
  });
});
