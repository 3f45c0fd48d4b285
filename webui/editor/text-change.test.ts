import { Text } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { changeBetween } from './text-change';

const lines = (...each: string[]) => each.join('\n');
const applied = (before: string, after: string) => changeBetween(before, after).apply(Text.of(before.split('\n'))).toString();

// The cursor after the first `marker` in `before`, mapped through the change.
function mappedCursor(before: string, after: string, marker: string): string {
  const at = before.indexOf(marker) + marker.length;
  const pos = changeBetween(before, after).mapPos(at, 1);
  return after.slice(Math.max(0, pos - marker.length), pos);
}

describe('changeBetween', () => {
  it.each([
    ['', ''],
    ['', 'new text'],
    ['old text', ''],
    ['same', 'same'],
    ['a\nb', 'a\nb\nc'],
    ['a\nb\nc', 'a\nb'],
    ['a\nb\n', 'a\nb'],
    ['a\nb', 'a\nb\n'],
    ['\n\n\n', '\n\nx\n'],
    ['\nab', 'x\nab'],
    ['ab\n', 'ab\nx'],
    ['one\ntwo\nthree', 'zero\none\ntwo\nthree'],
    ['one\ntwo\nthree', 'one\n2\nthree'],
    ['emoji 😀 here', 'emoji 😁 here'],
    ['a😀\nb', 'a\nb😀']
  ])('turns %j into %j', (before, after) => {
    expect(applied(before, after)).toBe(after);
  });

  it('turns every text of a seeded series of edits into the next', () => {
    let seed = 7;
    const random = (n: number) => ((seed = (seed * 1103515245 + 12345) % 2 ** 31), seed % n);
    const pieces = ['line', '\n', '- [ ] task', ' ', 'x', '\n\n', '😀', 'longer words here'];
    let text = 'start\n';
    for (let step = 0; step < 300; step++) {
      let next = text;
      for (let edit = random(4); edit >= 0; edit--) {
        const at = random(next.length + 1);
        const cut = random(3) === 0 ? random(12) : 0;
        next = next.slice(0, at) + (random(3) === 0 ? '' : pieces[random(pieces.length)]) + next.slice(at + cut);
      }
      // Never a lone half of a surrogate pair.
      next = next.replace(/[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g, '');
      expect(applied(text, next)).toBe(next);
      text = next;
    }
  });

  it.each([
    { case: 'lines inserted above', after: lines('new 1', 'new 2', '# Note', 'alpha beta', 'gamma') },
    { case: 'lines removed above', after: lines('alpha beta', 'gamma') },
    { case: 'a word changed earlier on the line', after: lines('# Note', 'ALPHA alpha beta', 'gamma') },
    { case: 'lines changed above and below', after: lines('# Title', 'alpha beta', 'GAMMA', 'more') },
    { case: 'the same line moved down in a longer note', after: lines('# Note', 'x', 'y', 'z', 'alpha beta', 'gamma') }
  ])('keeps a cursor next to its characters: $case', ({ after }) => {
    expect(mappedCursor(lines('# Note', 'alpha beta', 'gamma'), after, 'alpha beta')).toBe('alpha beta');
  });

  it('keeps a cursor in a long note when a few far-apart lines change', () => {
    const before = Array.from({ length: 20000 }, (_, i) => `line ${i} of a long note`).join('\n');
    const after = before
      .split('\n')
      .map((line, i) => (i % 997 === 0 ? `${line} edited` : line))
      .join('\n');
    expect(mappedCursor(before, after, 'line 12345 of a long')).toBe('line 12345 of a long');
  });

  it('replaces a wholly different long text and still gives the right text', () => {
    const before = Array.from({ length: 20000 }, (_, i) => `first ${i}`).join('\n');
    const after = Array.from({ length: 20000 }, (_, i) => `second ${i}`).join('\n');
    expect(applied(before, after)).toBe(after);
  });
});
