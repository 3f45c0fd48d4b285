import { describe, expect, it } from 'vitest';
import { filterIds, filterLabel, filterTagPath, noteMatchesFilter, tagFilter } from './filters';

describe('noteMatchesFilter', () => {
  it.each([
    ['all notes', filterIds.all, ['x'], true],
    ['all notes, untagged', filterIds.all, [], true],
    ['archive on the live list', filterIds.archived, ['x'], false],
    ['deleted on the live list', filterIds.recentlyDeleted, ['x'], false],
    ['a tag below', tagFilter('product'), ['Product/Editor'], true],
    ['the tag itself, written otherwise', tagFilter(' Product/ '), ['product'], true],
    ['a longer name is no child', tagFilter('product'), ['products'], false],
    ['a parent is no match', tagFilter('product/editor'), ['product'], false],
    ['a tag named "all"', tagFilter('all'), ['work'], false],
    ['a tag named "all", tagged', tagFilter('all'), ['All'], true],
    ['a tag named "__archived"', tagFilter('__archived'), ['__archived'], true],
    ['a bare tag path is no filter', 'product', ['product'], false],
    ['an empty tag filter', tagFilter(''), [''], false]
  ])('%s', (_, filter, tags, matches) => {
    expect(noteMatchesFilter({ tags }, filter)).toBe(matches);
  });
});

describe('filter labels and paths', () => {
  it.each([
    [filterIds.all, 'All Notes', null],
    [filterIds.archived, 'Archived', null],
    [filterIds.recentlyDeleted, 'Recently Deleted', null],
    [tagFilter('all'), 'All', 'all'],
    [tagFilter('Personal/daily-log'), 'Daily Log', 'personal/daily-log']
  ])('%j', (filter, label, path) => {
    expect(filterLabel(filter)).toBe(label);
    expect(filterTagPath(filter)).toBe(path);
  });
});
