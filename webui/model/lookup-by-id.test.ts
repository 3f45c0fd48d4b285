import { describe, expect, it } from 'vitest';
import { notesById, sortedNewestFirst } from './lookup-by-id';
import { normalizeNote } from './note';

const note = (id: string, updatedAt: number) => normalizeNote({ id, title: id, excerpt: '', updatedAt, tags: [], content: `# ${id}` });

describe('lookups over a list replaced whole', () => {
  it('finds the first note of an id, and a new list is looked at afresh', () => {
    const first = note('a', 1);
    const list = [first, note('b', 2), note('a', 3)];
    expect(notesById(list).get('a')).toBe(first);
    expect(notesById(list)).toBe(notesById(list));
    expect(notesById(list.slice(1)).get('a')?.updatedAt).toBe(3);
  });

  it.each([
    ['already newest first', [3, 2, 2, 1], [3, 2, 2, 1]],
    ['out of order, equal times in list order', [1, 3, 2, 3], [3, 3, 2, 1]],
    ['empty', [], []]
  ])('sorts a list newest first: %s', (_, times, sorted) => {
    const list = times.map((time, at) => note(`n${at}`, time));
    const result = sortedNewestFirst(list);
    expect(result.map((each) => each.updatedAt)).toEqual(sorted);
    if (times.length > 1) expect(result.filter((each) => each.updatedAt === 3).map((each) => each.id)).toEqual(list.filter((each) => each.updatedAt === 3).map((each) => each.id));
    expect(sortedNewestFirst(list)).toBe(result);
  });
});
