import { markdownLanguage } from '@codemirror/lang-markdown';
import { describe, expect, test } from 'vitest';
import { longParagraphSplit, paragraphLineLimit } from './long-paragraphs';

const split = markdownLanguage.parser.configure(longParagraphSplit);

// The top-level blocks of `text` as [name, first line's text].
function blocks(text: string, parser = split) {
  const found: [string, string][] = [];
  const cursor = parser.parse(text).cursor();
  cursor.firstChild();
  do found.push([cursor.name, text.slice(cursor.from, text.indexOf('\n', cursor.from) >>> 0)]);
  while (cursor.nextSibling());
  return found;
}

const lines = (count: number, line = (i: number) => `line ${i} of a pasted block`) => Array.from({ length: count }, (_, i) => line(i));

describe('longParagraphSplit', () => {
  test('a block of many lines becomes paragraphs of the limit that together hold every line', () => {
    const text = lines(1000).join('\n');
    const found = blocks(text);
    expect(found.map(([name]) => name)).toEqual(Array(1000 / paragraphLineLimit).fill('Paragraph'));
    expect(found.map(([, first]) => first)).toEqual([0, 200, 400, 600, 800].map((i) => `line ${i} of a pasted block`));
  });

  test('a part ends only before a line that starts with a letter', () => {
    // Lines 190 to 259 would start an ordered list, a link reference, an
    // HTML block or a table if they began a block.
    const marks = ['2. point', '[x]: /y', '<span>a</span>', '| cell |', '`code`', '12 o’clock'];
    const text = lines(400, (i) => (i >= 190 && i < 260 ? marks[i % marks.length] : `line ${i}`)).join('\n');
    expect(blocks(text)).toEqual([
      ['Paragraph', 'line 0'],
      ['Paragraph', 'line 260']
    ]);
  });

  test.each([
    ['a paragraph just below the limit', lines(paragraphLineLimit).join('\n')],
    ['headings, lists, quotes and code', '# Title\n\nSome *text*\nover two lines.\n\n- one\n- two\n  lazy\n\n> quote\ngoes on\n\n```js\nlet a;\n```\n\nSetext\n===\n'],
    ['a table and a task list', '| a | b |\n|---|---|\n| 1 | 2 |\n\n- [ ] call\n- [x] done\n'],
    ['many short paragraphs', lines(2000, (i) => (i % 4 === 3 ? '' : `line ${i}`)).join('\n')]
  ])('%s parses as without the split', (_, text) => {
    expect(split.parse(text).toString()).toBe(markdownLanguage.parser.parse(text).toString());
  });
});
