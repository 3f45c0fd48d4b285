import { describe, expect, it } from 'vitest';
import { mergeThreeWay } from './fake-native-store';

const lines = (...each: string[]) => each.join('\n');

describe('mergeThreeWay', () => {
  it.each([
    ['changes on different lines', lines('a', 'b', 'c', 'd'), lines('A', 'b', 'c', 'd'), lines('a', 'b', 'c', 'D'), lines('A', 'b', 'c', 'D')],
    ['the same change on both sides', lines('a', 'b'), lines('a', 'B'), lines('a', 'B'), lines('a', 'B')],
    ['an insertion and a removal apart', lines('a', 'b', 'c', 'd'), lines('a', 'x', 'b', 'c', 'd'), lines('a', 'b', 'c'), lines('a', 'x', 'b', 'c')],
    ['one side unchanged', lines('a', 'b'), lines('a', 'b'), lines('z'), lines('z')]
  ])('merges %s', (_, base, ours, theirs, merged) => {
    expect(mergeThreeWay(base, ours, theirs)).toBe(merged);
  });

  it.each([
    ['the same line changed differently', lines('a', 'b'), lines('a', 'X'), lines('a', 'Y')],
    ['two insertions at one place', lines('a'), lines('a', 'x'), lines('a', 'y')]
  ])('reports a conflict for %s', (_, base, ours, theirs) => {
    expect(mergeThreeWay(base, ours, theirs)).toBeNull();
  });
});
