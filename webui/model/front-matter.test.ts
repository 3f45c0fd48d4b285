import { describe, expect, it } from 'vitest';
import { formatTagsLine, noteBody, readNoteConflictOf, readNotePinned, readNoteTags, writeNoteId, writeNotePinned, writeNoteTags } from './front-matter';

describe('front-matter writers', () => {
  it.each([
    {
      name: 'tags: no front matter gets one',
      write: (t: string) => writeNoteTags(t, ['a', 'b/c']),
      text: 'Body',
      result: '---\ntags: [a, b/c]\n---\nBody'
    },
    {
      name: 'tags: an empty list keeps the line',
      write: (t: string) => writeNoteTags(t, []),
      text: '---\nid: 1\ntags: [x]\n---\nBody',
      result: '---\nid: 1\ntags: []\n---\nBody'
    },
    {
      name: 'tags: appended as the last line; CRLF lines end with LF',
      write: (t: string) => writeNoteTags(t, ['a']),
      text: '---\nid: 1\r\npinned: true\r\n---\r\n\r\nBody',
      result: '---\nid: 1\npinned: true\ntags: [a]\n---\r\n\r\nBody'
    },
    {
      name: 'tags: an unclosed front matter gets a new one in front',
      write: (t: string) => writeNoteTags(t, ['a']),
      text: '---\nno close',
      result: '---\ntags: [a]\n---\n---\nno close'
    },
    {
      name: 'tags: the one empty front-matter line is kept',
      write: (t: string) => writeNoteTags(t, ['a']),
      text: '---\n\n---\nBody',
      result: '---\n\ntags: [a]\n---\nBody'
    },
    {
      name: 'tags: empty lines around the others are kept',
      write: (t: string) => writeNoteTags(t, ['a']),
      text: '---\n\nid: 1\n\n---\nBody',
      result: '---\n\nid: 1\n\ntags: [a]\n---\nBody'
    },
    {
      name: 'tags: an empty line ending in a carriage return',
      write: (t: string) => writeNoteTags(t, ['a']),
      text: '---\n\r\n---\nBody',
      result: '---\n\ntags: [a]\n---\nBody'
    },
    {
      name: 'pinned: true replaces any value',
      write: (t: string) => writeNotePinned(t, true),
      text: '---\n pinned: no\n---\nBody',
      result: '---\npinned: true\n---\nBody'
    },
    {
      name: 'pinned: true without front matter',
      write: (t: string) => writeNotePinned(t, true),
      text: 'Body',
      result: '---\npinned: true\n---\nBody'
    },
    {
      name: 'pinned: false removes the line',
      write: (t: string) => writeNotePinned(t, false),
      text: '---\ntags: [a]\npinned: false\n---\nBody',
      result: '---\ntags: [a]\n---\nBody'
    },
    {
      name: 'pinned: false removes the only line',
      write: (t: string) => writeNotePinned(t, false),
      text: '---\npinned: true\n---\nBody',
      result: '---\n\n---\nBody'
    },
    {
      name: 'pinned: false without a line changes nothing',
      write: (t: string) => writeNotePinned(t, false),
      text: '---\r\npinned: true\r\n---\r\nBody',
      result: '---\r\npinned: true\r\n---\r\nBody'
    },
    {
      name: 'id: replaced',
      write: (t: string) => writeNoteId(t, 'copy-1700000000000'),
      text: '---\nid: 0190-a\ntags: [a]\n---\nBody',
      result: '---\nid: copy-1700000000000\ntags: [a]\n---\nBody'
    }
  ])('$name', ({ write, text, result }) => {
    expect(write(text)).toBe(result);
    expect(noteBody(result)).toBe(noteBody(text));
  });

  it('reads back what it wrote and keeps the body', () => {
    const text = '---\nid: n\n---\n\n# Title\n\n---\ntags: [not, these]\n';
    const written = writeNotePinned(writeNoteTags(text, ['Work', 'a b']), true);
    expect(readNoteTags(written)).toEqual(['Work', 'a b']);
    expect(readNotePinned(written)).toBe(true);
    expect(noteBody(written)).toBe(noteBody(text));
    expect(readNotePinned(writeNotePinned(written, false))).toBe(false);
  });

  it.each([
    ['keys in the body only', '---\nid: n\n---\ntags: [a]\npinned: true\n', [], false],
    ['keys on the last front-matter line', '---\npinned: yes\ntags: [a]\n---\nBody', ['a'], true],
    ['keys as the only front-matter line, CR LF', '---\npinned: 1\r\n---\r\n', [], true],
    ['keys where the closing line starts', '---\nid: n\n---tags: [a]\n', [], false],
    ['a front matter that never closes', '---\ntags: [a]\npinned: true\n', [], false],
    ['keys inside other lines', '---\ntitle: tags: [a] pinned: true\n---\n', [], false]
  ])('reads the tags and the pinned flag: %s', (_name, text, tags, pinned) => {
    expect(readNoteTags(text)).toEqual(tags);
    expect(readNotePinned(text)).toBe(pinned);
  });

  it.each([
    ['the line the store writes', '---\nid: c\nconflict_of: n-1\ntags: [a]\n---\n# T', 'n-1'],
    ['spaces around the id, CR LF', '---\nconflict_of:   n-2  \r\n---\r\nBody', 'n-2'],
    ['an empty value', '---\nconflict_of:\n---\nBody', undefined],
    ['the key in the body only', '---\nid: n\n---\nconflict_of: n-3\n', undefined],
    ['no front matter', 'conflict_of: n-4\nBody', undefined],
    ['a front matter that never closes', '---\nconflict_of: n-5\n', undefined]
  ])('reads the note a conflict copy came from: %s', (_name, text, original) => {
    expect(readNoteConflictOf(text)).toBe(original);
  });

  it('formats the tags line', () => {
    expect(formatTagsLine([])).toBe('tags: []');
    expect(formatTagsLine(['writing', 'product/editor'])).toBe('tags: [writing, product/editor]');
  });
});
