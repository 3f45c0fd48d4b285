import { describe, expect, it } from 'vitest';
import { buildTagTree, type PageNote } from '$model';
import { collectionKind, flattenTagRows, groupNotes, noteTagChips, tagEditorPosition, tagEditorTop } from './sidebar-model';

const note = (id: string, updatedAt: number, pinned = false): PageNote => ({
  id,
  title: id,
  excerpt: '',
  updatedAt,
  tags: [],
  content: '',
  pinned
});

describe('tag rows', () => {
  it('lists the tree depth first down to depth 3; deeper tags have no row', () => {
    const rows = flattenTagRows(buildTagTree([{ tags: ['a/b/c/d/e', 'a/x', 'z'] }]));
    expect(rows.map((row) => `${row.depth}:${row.id}`)).toEqual(['0:a', '1:a/b', '2:a/b/c', '3:a/b/c/d', '1:a/x', '0:z']);
  });
});

describe('note groups', () => {
  const now = new Date(2026, 5, 10, 12).getTime();
  const day = 86_400_000;

  it('puts pinned notes first and starts a group wherever the date group changes', () => {
    const notes = [note('t1', now - 1000), note('p', now - 2 * day, true), note('t2', now - 2000), note('y', now - day), note('old', now - 40 * day)];
    expect(groupNotes(notes, now).map((group) => [group.key, group.label, group.notes.map((each) => each.id)])).toEqual([
      ['pinned', 'Pinned', ['p']],
      ['today', 'Today', ['t1', 't2']],
      ['yesterday', 'Yesterday', ['y']],
      ['month-2026-4', 'May', ['old']]
    ]);
  });

  it('has no pinned group without pinned notes, and no group for an empty list', () => {
    expect(groupNotes([note('a', now)], now).map((group) => group.key)).toEqual(['today']);
    expect(groupNotes([], now)).toEqual([]);
  });
});

describe('collection icons', () => {
  it.each([
    ['excerpt', 'quote'],
    [' Books ', 'book'],
    ['READING', 'book'],
    ['recipes', 'recipe'],
    ['films', 'film'],
    ['ideas', 'idea'],
    ['contacts', 'person'],
    ['locations', 'place'],
    ['todo', 'task'],
    ['project', 'project'],
    ['wine', 'item']
  ])('%s gives %s', (type, kind) => {
    expect(collectionKind(type)).toBe(kind);
  });
});

describe('tag chips of a row', () => {
  it.each<[string[], string[], number]>([
    [[], [], 0],
    [['Work/Ideas', 'work', 'home'], ['work', 'home'], 0],
    [['a', 'b/c', 'c', 'd/e'], ['a', 'b'], 2],
    [['/x/y', ' '], ['x'], 0]
  ])('%j', (tags, chips, more) => {
    expect(noteTagChips(tags)).toEqual({ chips, more });
  });
});

describe('tag editor position', () => {
  it.each([
    [100, 100, { left: 100, top: 100 }],
    [1000, 780, { left: 1000 - 280, top: 800 - 320 }]
  ])('pointer at %d, %d', (x, y, position) => {
    expect(tagEditorPosition(x, y, 1000, 800)).toEqual(position);
  });

  it.each([
    ['fits where it opened', 100, 200, 100],
    ['the icon picker grew it past the bottom', 480, 430, 800 - 8 - 430],
    ['taller than the window', 480, 900, 8]
  ])('%s', (_name, top, height, shown) => {
    expect(tagEditorTop(top, height, 800)).toBe(shown);
  });
});
