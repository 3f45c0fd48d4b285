import { afterEach, describe, expect, test, vi } from 'vitest';
import {
  findInEditor,
  foldCase,
  replaceAllInEditor,
  replaceInEditor,
  setSearchQuery,
  settleSearchSelection
} from './search';
import { destroyViews, showState, viewFor } from './test-support';

afterEach(destroyViews);

function hits(view: ReturnType<typeof viewFor>) {
  return [...view.contentDOM.querySelectorAll('.cm-search-hit')].map((element) =>
    element.classList.contains('cm-search-hit-active') ? `[${element.textContent}]` : element.textContent
  );
}

describe('highlight', () => {
  test.each([
    ['ab', 'abab xAB|', ['ab', 'ab', 'AB']],
    ['aa', 'aaa|', ['aa']],
    [' AB ', '«ab»ab', ['[ab]', 'ab']],
    ['   ', 'a b|', []],
    ['', 'a|', []]
  ])('%j in %j', (query, fixture, expected) => {
    const view = viewFor(fixture);
    setSearchQuery(view, query);
    expect(hits(view)).toEqual(expected);
  });

  test('follows the selection and goes with the empty query', () => {
    const view = viewFor('x ab ab|');
    setSearchQuery(view, 'ab');
    findInEditor(view, 'ab', 'next');
    expect(hits(view)).toEqual(['[ab]', 'ab']);
    setSearchQuery(view, '');
    expect(hits(view)).toEqual([]);
  });
});

describe('findInEditor', () => {
  test.each([
    ['ab', 'next', '|abab', '«ab»ab'],
    ['ab', 'next', '«ab»ab', 'ab«ab»'],
    ['ab', 'next', 'ab«ab»', '«ab»ab'],
    ['ab', 'next', 'ab a|b', '«ab» ab'],
    ['ab', 'previous', '«ab»ab', 'ab«ab»'],
    ['ab', 'previous', 'ab«ab»', '«ab»ab'],
    ['ab', 'previous', 'ab ab|', 'ab «ab»'],
    ['AB', 'next', '|x Ab', 'x «Ab»'],
    ['aa', 'previous', '|aaa', '«aa»a'],
    ['aa', 'next', '«aa»a', '«aa»a'],
    ['ß', 'next', '|STRASSE straße', 'STRASSE stra«ß»e'],
    ['i̇', 'next', '|İ i̇', 'İ «i̇»'],
    ['İ', 'next', '|i̇ İ', 'i̇ «İ»'],
    ['σ', 'next', '|ΟΔΟΣ', 'ΟΔΟ«Σ»']
  ])('%j %s in %j', (query, direction, fixture, expected) => {
    const view = viewFor(fixture);
    expect(findInEditor(view, query, direction)).toBe(true);
    expect(showState(view.state)).toBe(expected);
  });

  test.each([
    ['zz', 'ab|'],
    ['  ', 'a b|'],
    ['', 'a|']
  ])('%j finds nothing', (query, fixture) => {
    const view = viewFor(fixture);
    expect(findInEditor(view, query, 'next')).toBe(false);
    expect(findInEditor(view, query, 'previous')).toBe(false);
    expect(showState(view.state)).toBe(fixture);
    expect(findInEditor(null, 'a', 'next')).toBe(false);
  });
});

describe('replaceInEditor', () => {
  test.each([
    ['ab', 'X', 'ab| ab ab', 'ab X «ab»'],
    ['ab', 'X', 'ab ab ab|', 'X «ab» ab'],
    ['ab', 'X', 'ab «ab» ab', 'ab X «ab»'],
    ['ab', 'X', 'ab ab «ab»', '«ab» ab X'],
    ['ab', 'X', '«ab»', 'X|'],
    ['ab', 'abab', '«ab» c', '«ab»ab c'],
    ['ab', 'cd', '«ab» c', 'cd| c'],
    ['a', 'A', '«a»a', 'A«a»'],
    ['straße', 'road', '«STRASSE» straße', 'STRASSE road|'],
    ['İ', 'I', 'x| İ', 'x I|']
  ])('%j by %j in %j', (query, replacement, fixture, expected) => {
    const view = viewFor(fixture);
    expect(replaceInEditor(view, query, replacement)).toBe(true);
    expect(showState(view.state)).toBe(expected);
  });

  test.each([
    ['zz', 'ab|'],
    [' ', 'a b|']
  ])('%j replaces nothing', (query, fixture) => {
    const view = viewFor(fixture);
    expect(replaceInEditor(view, query, 'X')).toBe(false);
    expect(replaceAllInEditor(view, query, 'X')).toBe(0);
    expect(showState(view.state)).toBe(fixture);
  });

  test('a read-only view is never changed', () => {
    const view = viewFor('«ab» ab', { readOnly: true });
    expect(replaceInEditor(view, 'ab', 'X')).toBe(false);
    expect(replaceAllInEditor(view, 'ab', 'X')).toBe(0);
    expect(view.state.doc.toString()).toBe('ab ab');
  });
});

describe('replaceAllInEditor', () => {
  test.each([
    ['a', 'aa', 'a a|', 'aa| aa', 2],
    ['aa', 'b', '|aaaaa', 'b|ba', 2],
    ['Ab', '', 'xab AB|', 'x| ', 2],
    ['ΣΑ', 'x', '|σα ΣΑ', 'x| x', 2]
  ])('%j by %j in %j', (query, replacement, fixture, expected, count) => {
    const onDocChanged = vi.fn();
    const view = viewFor(fixture, { onDocChanged });
    expect(replaceAllInEditor(view, query, replacement)).toBe(count);
    expect(showState(view.state)).toBe(expected);
    expect(onDocChanged).toHaveBeenCalledTimes(1);
  });
});

describe('settleSearchSelection', () => {
  test.each([
    ['ab', 'x «ab» y', 'x ab| y'],
    ['AB', 'x »ab« y', 'x ab| y'],
    ['ab', 'x «a»b y', 'x «a»b y'],
    ['', 'x «ab» y', 'x «ab» y']
  ])('%j with %j', (query, fixture, expected) => {
    const view = viewFor(fixture);
    settleSearchSelection(view, query);
    expect(showState(view.state)).toBe(expected);
  });
});

test('case folding keeps every offset', () => {
  for (const text of ['ÀBC', 'İstanbul', 'ΟΔΟΣ', 'Straße', '𐐀𐐁 x', 'ǅ']) {
    expect(foldCase(text).length).toBe(text.length);
  }
  expect(foldCase('ÀB İ')).toBe('àb İ');
});
