import { describe, expect, it } from 'vitest';
import { buildTagSuggestions, buildTagTree, formatTagInput, normalizeTagPath, parseTagInput, tagColor, tagLabelFromId, tagPathLabel } from './tags';

const notes = (...tagLists: string[][]) => tagLists.map((tags) => ({ tags }));

describe('tag paths and labels', () => {
  it.each([
    [' Work / Ideas/', 'work/ideas', 'Work/Ideas'],
    ['product/editor', 'product/editor', 'Product/Editor'],
    ['//', '', ''],
    ['Personal/daily-log', 'personal/daily-log', 'Personal/Daily Log'],
    ['all', 'all', 'All'],
    ['__archived', '__archived', 'Archived']
  ])('%j normalises to %j, labelled %j', (tag, path, label) => {
    expect(normalizeTagPath(tag)).toBe(path);
    expect(tagPathLabel(tag)).toBe(label);
  });

  it.each([
    ['personal/daily-log', 'Daily Log'],
    ['snake_case_tag', 'Snake Case Tag'],
    ['all', 'All']
  ])('tagLabelFromId(%j) is %j', (id, label) => expect(tagLabelFromId(id)).toBe(label));
});

describe('buildTagTree', () => {
  it('merges paths that normalise alike, labels each level and sorts it', () => {
    expect(buildTagTree(notes(['Product/Editor', 'writing'], ['product', 'all'], ['product/app', ' ']))).toEqual([
      { id: 'all', label: 'All' },
      {
        id: 'product',
        label: 'Product',
        children: [
          { id: 'product/app', label: 'App' },
          { id: 'product/editor', label: 'Editor' }
        ]
      },
      { id: 'writing', label: 'Writing' }
    ]);
  });

  it('is empty without tags', () => {
    expect(buildTagTree(notes([], ['', '/']))).toEqual([]);
  });
});

describe('buildTagSuggestions', () => {
  it('lists each normalised tag once, sorted by path', () => {
    expect(buildTagSuggestions(notes(['Work', 'product/Editor'], ['work ', 'Ärger', ''], ['product']))).toEqual([
      { id: 'ärger', label: 'Ärger' },
      { id: 'product', label: 'Product' },
      { id: 'product/editor', label: 'Product/Editor' },
      { id: 'work', label: 'Work' }
    ]);
  });
});

describe('tag field text', () => {
  it.each([
    ['#writing #product/editor', ['writing', 'product/editor']],
    [' ##a,b ,, #  c\n#', ['a', 'b', 'c']],
    ['', []]
  ])('parseTagInput(%j)', (text, tags) => expect(parseTagInput(text)).toEqual(tags));

  it('formats the tags with "#" and reads them back', () => {
    const tags = ['writing', 'product/editor'];
    expect(formatTagInput(tags)).toBe('#writing #product/editor');
    expect(parseTagInput(formatTagInput(tags))).toEqual(tags);
  });
});

describe('tagColor', () => {
  it('follows the first segment, ignoring case and later segments', () => {
    // "ab": 97*1 + 98*2 = 293, 293 mod 6 = 5.
    expect(tagColor('ab')).toBe('#9a7a3a');
    expect(tagColor(' AB/Deep/er')).toBe('#9a7a3a');
    // "b": 98 mod 6 = 2.
    expect(tagColor('b')).toBe('#5f9567');
    expect(tagColor('')).toBe('#b28a4a');
  });
});
