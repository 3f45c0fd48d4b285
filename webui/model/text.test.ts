import { Text } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { noteBody, readNotePinned, readNoteTags, withNoteBody } from './front-matter';
import titleCases from './title-cases.json';
import { cleanTitleLine, countDocWords, countWords, deriveNoteExcerpt, deriveNoteTitle, textStats, titleFromId } from './text';

describe('note text rules', () => {
  // Each row: a note text, and what the page reads from it (id "note-id").
  const cases: {
    name: string;
    text: string;
    body: string;
    tags: string[];
    pinned?: boolean;
    title: string;
    excerpt: string;
  }[] = [
    { name: 'no front matter', text: '# Hello\n\nWorld', body: '# Hello\n\nWorld', tags: [], title: 'Hello', excerpt: 'World' },
    {
      name: '"---\\r\\n" opens no front matter',
      text: '---\r\ntags: [a]\r\n---\r\n# T',
      body: '---\r\ntags: [a]\r\n---\r\n# T',
      tags: [],
      title: 'Note Id',
      excerpt: 'No additional text'
    },
    {
      name: 'carriage returns inside, line breaks after the front matter dropped',
      text: '---\ntags: [a, b]\r\npinned: yes\r\n---\r\n\r\n\n# Title\r\nText',
      body: '# Title\r\nText',
      tags: ['a', 'b'],
      pinned: true,
      title: 'Title',
      excerpt: 'Text'
    },
    {
      name: 'closing "----" leaves "-" in the body',
      text: '---\nid: x\n----\nBody',
      body: '-\nBody',
      tags: [],
      title: 'Note Id',
      excerpt: 'No additional text'
    },
    {
      name: 'second line "---" closes nothing',
      text: '---\n---\n# A',
      body: '---\n---\n# A',
      tags: [],
      title: 'Note Id',
      excerpt: 'No additional text'
    },
    {
      name: 'closing marker searched from the fifth character',
      text: '---\n---\ntags: [x]\n---\nBody',
      body: 'Body',
      tags: ['x'],
      title: 'Body',
      excerpt: 'Body'
    },
    {
      name: 'quoted items and an empty item',
      text: `---\ntags: ['a', "b",, c ]\n---\n`,
      body: '',
      tags: ['a', 'b', 'c'],
      title: 'Note Id',
      excerpt: 'No additional text'
    },
    { name: 'tags without brackets', text: '---\n  tags: a, b/c\n---\nx', body: 'x', tags: ['a', 'b/c'], title: 'x', excerpt: 'x' },
    { name: 'tags listed below the line', text: '---\ntags:\n  - a\n---\nx', body: 'x', tags: [], title: 'x', excerpt: 'x' },
    { name: 'pinned: TRUE', text: '---\npinned: TRUE\n---\nx', body: 'x', tags: [], pinned: true, title: 'x', excerpt: 'x' },
    { name: 'pinned: no', text: '---\npinned: no\n---\nx', body: 'x', tags: [], title: 'x', excerpt: 'x' },
    {
      name: 'marks removed from title and excerpt',
      text: '## **Bold** `code` _x_\n\n#tag line\n  > - `quoted` text',
      body: '## **Bold** `code` _x_\n\n#tag line\n  > - `quoted` text',
      tags: [],
      title: 'Bold code x',
      excerpt: 'quoted text'
    },
    {
      name: 'a body opening with an empty line takes the title from the id',
      text: '\nSecond line',
      body: '\nSecond line',
      tags: [],
      title: 'Note Id',
      excerpt: 'Second line'
    },
    {
      name: 'key lines and rules are no excerpt',
      text: '# Title\ntags: a\npinned: true\nid: 7\n---\n`Later` text',
      body: '# Title\ntags: a\npinned: true\nid: 7\n---\n`Later` text',
      tags: [],
      title: 'Title',
      excerpt: 'Later text'
    },
    {
      name: 'excerpt "- " gives none even before text',
      text: '# T\n- \nLater text',
      body: '# T\n- \nLater text',
      tags: [],
      title: 'T',
      excerpt: 'No additional text'
    }
  ];

  it.each(cases)('$name', ({ text, body, tags, pinned = false, title, excerpt }) => {
    expect(noteBody(text)).toBe(body);
    expect(readNoteTags(text)).toEqual(tags);
    expect(readNotePinned(text)).toBe(pinned);
    expect(deriveNoteTitle(text, 'note-id')).toBe(title);
    expect(deriveNoteExcerpt(text)).toBe(excerpt);
  });

  it.each(cases)('body and front matter round trip: $name', ({ text }) => {
    expect(withNoteBody(text, noteBody(text))).toBe(text);
    const replaced = withNoteBody(text, 'New body\n');
    expect(noteBody(replaced)).toBe('New body\n');
    expect(readNoteTags(replaced)).toEqual(readNoteTags(text));
    expect(readNotePinned(replaced)).toBe(readNotePinned(text));
  });
});

describe('titles', () => {
  it.each([
    ['quiet-place', 'Quiet Place'],
    ['daily-may-19', 'Daily May 19'],
    ['__a--b_c', 'A B C'],
    ['', '']
  ])('titleFromId(%j) is %j', (id, title) => expect(titleFromId(id)).toBe(title));

  // The table the native title rule runs too.
  it.each(titleCases.cases)('cleanTitleLine(%j) is %j', (line, title) => expect(cleanTitleLine(line)).toBe(title));

  it('gives a new note with a UUID id the id groups as its title', () => {
    expect(deriveNoteTitle('# ', '0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2b')).toBe('0190a1b2 C3d4 7e5f 8a6b 7c8d9e0f1a2b');
    expect(deriveNoteTitle('', '')).toBe('Untitled');
  });
});

describe('word counts', () => {
  it.each([
    ['', 0],
    ['one', 1],
    ['  one\ttwo\r\nthree  ', 3],
    ['a\u00a0b', 1],
    ['a\u0001b', 2],
    ['é – ü', 3]
  ])('countWords(%j) is %i', (text, words) => {
    expect(countWords(text)).toBe(words);
    expect(textStats(text)).toEqual({ words, characters: text.length });
  });

  it('counts a word that runs across two pieces of a document once', () => {
    const pieces = ['hel', 'lo wor', 'ld', ' ', '', 'x'];
    expect(countDocWords({ iter: () => pieces[Symbol.iterator]() })).toBe(3);
    expect(countDocWords(Text.of(['one two', '', 'three four']))).toBe(4);
  });
});
