import { describe, expect, it } from 'vitest';
import { replacedAt, type PageNote } from '$model';
import { NoteListRows } from './note-list-rows';

const hour = 3_600_000;
const noon = new Date(2026, 4, 20, 12).getTime();

function note(id: string, updatedAt: number, pinned = false, title = id): PageNote {
  return { id, title, excerpt: '', updatedAt, tags: [], content: `# ${title}`, pinned };
}

const shown = (rows: ReturnType<NoteListRows['layout']>['rows']) => rows.map((row) => (row.note ? `${row.note.id} ${row.note.title}` : `[${row.label}]`));

describe('NoteListRows', () => {
  it('follows edits in place, pins, moves and a new day as grouping the list again would', () => {
    let seed = 3;
    const random = (below: number) => ((seed = (seed * 1103515245 + 12345) % 2147483648) % below);
    // Newest first over two months: today, yesterday, the week, months.
    let notes = Array.from({ length: 400 }, (_, i) => note(`n${i}`, noon - i * 4 * hour, i % 97 === 5));
    const rows = new NoteListRows();
    let now = noon;
    let lastRows = rows.layout(notes, now).rows;
    for (let step = 0; step < 200; step++) {
      const roll = random(20);
      const at = random(random(2) === 0 ? 5 : notes.length);
      const was = notes[at];
      if (roll < 12) {
        // Typing: a new title and a time that may leave the note's group.
        const time = random(3) === 0 ? was.updatedAt - random(48) * hour : was.updatedAt + random(2) * 1000;
        notes = replacedAt(notes, [at], [note(was.id, time, was.pinned, `${was.id}.${step}`)]);
      } else if (roll < 14) {
        notes = replacedAt(notes, [at], [{ ...was, pinned: !was.pinned }]);
      } else if (roll < 16) {
        notes = [{ ...was, updatedAt: now }, ...notes.filter((each) => each !== was)];
      } else if (roll < 17) {
        now += 24 * hour;
      }
      const { rows: listed, now: seen } = rows.layout(notes, now);
      expect(shown(listed), `step ${step}`).toEqual(shown(new NoteListRows().layout(notes, now).rows));
      expect(new Date(seen).toDateString()).toBe(new Date(now).toDateString());
      // Rows of unchanged notes are the same rows.
      const before = new Map(lastRows.map((row) => [row.key, row]));
      for (const row of listed) if (row.note && before.get(row.key)?.note === row.note) expect(before.get(row.key)).toBe(row);
      lastRows = listed;
    }
  });
});
