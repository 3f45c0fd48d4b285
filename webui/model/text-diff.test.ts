import { describe, expect, it } from 'vitest';
import { diffTokens, lineDiff, maxLineCells, pairChangedLines, wordDiff, type DiffLine } from './text-diff';

// A diff written compactly: "+text", "-text" or " text"; parts as [text, changed].
function show(lines: DiffLine[]): string[] {
  return lines.map((line) => ({ context: ' ', added: '+', removed: '-' })[line.type] + line.text);
}

describe('lineDiff', () => {
  const cases: { name: string; old: string; new: string; lines: string[] }[] = [
    { name: 'equal texts', old: 'a\nb', new: 'a\nb', lines: [' a', ' b'] },
    { name: 'no older text: every line added, empty lines too', old: '', new: '# T\n\nx', lines: ['+# T', '+', '+x'] },
    { name: 'everything removed', old: 'a\n\nb', new: '', lines: ['-a', '-', '-b'] },
    { name: 'removed lines come before added ones', old: 'a\nx\ny\nb', new: 'a\np\nb', lines: [' a', '-x', '-y', '+p', ' b'] },
    { name: 'a trailing carriage return makes another line', old: 'a\r\nb', new: 'a\nb', lines: ['-a\r', '+a', ' b'] },
    { name: 'an inserted line', old: 'a\nc', new: 'a\nb\nc', lines: [' a', '+b', ' c'] },
    { name: 'a final line feed adds an empty line', old: 'a', new: 'a\n', lines: [' a', '+'] },
    // The tie rule decides where a repeated line goes.
    { name: 'a repeated line is added before its twin', old: 'a', new: 'a\na', lines: ['+a', ' a'] },
    { name: 'swapped lines', old: 'x\ny', new: 'y\nx', lines: ['-x', ' y', '+x'] }
  ];
  it.each(cases)('$name', ({ old, new: next, lines }) => {
    expect(show(lineDiff(old, next))).toEqual(lines);
  });

  it('marks only the changed word of a changed line', () => {
    const [removed, added] = lineDiff('The quick fox', 'The slow fox');
    expect(removed.parts).toEqual([
      { text: 'The ', changed: false },
      { text: 'quick', changed: true },
      { text: ' fox', changed: false }
    ]);
    expect(added.parts).toEqual([
      { text: 'The ', changed: false },
      { text: 'slow', changed: true },
      { text: ' fox', changed: false }
    ]);
  });

  it('pairs the first lines of a removed run of three with an added run of two', () => {
    const lines = lineDiff('one a\ntwo a\nthree a', 'one b\ntwo b');
    expect(show(lines)).toEqual(['-one a', '-two a', '-three a', '+one b', '+two b']);
    expect(lines.map((line) => line.parts !== undefined)).toEqual([true, true, false, true, true]);
  });

  it('stays exact and bounded on long notes', () => {
    const side = Math.ceil(Math.sqrt(maxLineCells));
    const common = Array.from({ length: side }, (_, k) => `line ${k}`);
    const old = [...common, 'old end', ...common].join('\n');
    const next = [...common, 'new end', ...common].join('\n');
    const lines = lineDiff(old, next);
    expect(lines.filter((line) => line.type !== 'context').map((line) => line.type + line.text)).toEqual([
      'removedold end',
      'addednew end'
    ]);
    expect(lines).toHaveLength(2 * side + 2);

    // Nothing in common and too large for the table: removed, then added.
    const many = (tag: string) => Array.from({ length: side }, (_, k) => `${tag}${k}`).join('\n');
    const disjoint = lineDiff(many('a'), many('b'));
    expect(disjoint.slice(side - 1, side + 1).map((line) => line.type)).toEqual(['removed', 'added']);
    expect(disjoint.filter((line) => line.type === 'context')).toEqual([]);
    expect(disjoint.some((line) => line.parts)).toBe(false);
  });
});

describe('wordDiff', () => {
  const parts = (list: { text: string; changed?: boolean }[]) => list.map((part) => [part.text, part.changed === true]);

  const cases: { name: string; old: string; new: string; removed: [string, boolean][]; added: [string, boolean][] }[] = [
    {
      name: 'a word inserted: only the new side changes',
      old: 'a c',
      new: 'a b c',
      removed: [['a c', false]],
      added: [
        ['a ', false],
        ['b ', true],
        ['c', false]
      ]
    },
    {
      name: 'an empty side: the other is wholly changed',
      old: '',
      new: 'x y',
      removed: [],
      added: [['x y', true]]
    },
    {
      name: 'common tokens inside the middle stay unchanged, neighbours merged',
      old: 'start one two three end',
      new: 'start uno two tres end',
      removed: [
        ['start ', false],
        ['one', true],
        [' two ', false],
        ['three', true],
        [' end', false]
      ],
      added: [
        ['start ', false],
        ['uno', true],
        [' two ', false],
        ['tres', true],
        [' end', false]
      ]
    },
    {
      name: 'punctuation runs are their own tokens',
      old: 'call(x);',
      new: 'call(y);',
      removed: [
        ['call(', false],
        ['x', true],
        [');', false]
      ],
      added: [
        ['call(', false],
        ['y', true],
        [');', false]
      ]
    },
    {
      name: 'the suffix never overlaps the prefix',
      old: 'a a',
      new: 'a',
      removed: [
        ['a', false],
        [' a', true]
      ],
      added: [['a', false]]
    }
  ];
  it.each(cases)('$name', ({ old, new: next, removed, added }) => {
    const result = wordDiff(old, next);
    expect(parts(result.removed)).toEqual(removed);
    expect(parts(result.added)).toEqual(added);
  });

  it('compares 320 by 320 tokens word by word and 321 by 320 wholly', () => {
    // "w" alone is 1 token; "w w ... w" of k words is 2k - 1 tokens.
    const words = (count: number, last: string) => [...Array(count - 1).fill('w'), last].join(' ');
    const t320 = words(160, 'x') + ' '; // 320 tokens
    const t320b = words(160, 'y') + ' ';
    const t321 = words(161, 'z'); // 321 tokens
    expect(diffTokens(t320)).toHaveLength(320);
    expect(diffTokens(t321)).toHaveLength(321);
    const compared = wordDiff(t320, t320b);
    expect(compared.added.filter((part) => part.changed).map((part) => part.text)).toEqual(['y']);
    expect(wordDiff(t321, t320)).toEqual({ removed: [{ text: t321, changed: true }], added: [{ text: t320, changed: true }] });
  });

  it.each([
    ['letters and digits of any script and "_" make words', '日本語_x1 ٣٤ abc५', ['日本語_x1', ' ', '٣٤', ' ', 'abc५']],
    ['white space runs, tabs and line breaks included', 'a \t b', ['a', ' \t ', 'b']],
    ['other runs: punctuation and symbols', 'a->b!? c', ['a', '->', 'b', '!?', ' ', 'c']],
    ['a combining mark is no word character', 'cafe\u0301 ne\u0301e', ['cafe', '\u0301', ' ', 'ne', '\u0301', 'e']],
    ['a precomposed letter is one', 'café naïve', ['café', ' ', 'naïve']],
    ['numbers that are no decimal digits are other characters', 'x² ½ Ⅻ', ['x', '²', ' ', '½', ' ', 'Ⅻ']]
  ])('tokens: %s', (_name, text, tokens) => {
    expect(diffTokens(text)).toEqual(tokens);
    expect(tokens.join('')).toBe(text);
  });

  it('marks only the combining mark that was added to a word', () => {
    expect(wordDiff('cafe', 'cafe\u0301')).toEqual({
      removed: [{ text: 'cafe', changed: false }],
      added: [
        { text: 'cafe', changed: false },
        { text: '\u0301', changed: true }
      ]
    });
  });
});

describe('pairChangedLines', () => {
  it('leaves lines without a word change and unpaired runs without parts', () => {
    const lines = pairChangedLines([
      { type: 'added', text: 'first' },
      { type: 'removed', text: 'a' },
      { type: 'context', text: 'c' },
      { type: 'added', text: 'b' }
    ]);
    expect(lines.every((line) => line.parts === undefined)).toBe(true);
  });
});
