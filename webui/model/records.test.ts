import { afterEach, describe, expect, it, vi } from 'vitest';
import { pluralTypeLabel, pluralizeWord } from './plural';
import { collectRecords, countRecordTypes, parseRecordBlocks, recordColor, recordColors, recordTypeTemplates, type RecordBlock } from './records';

afterEach(() => vi.useRealTimers());

// `source` is the block's text in the editor's document (CRLF as LF).
type Found = Pick<RecordBlock, 'type' | 'fields' | 'text'> & { source: string };
const lines = (...all: string[]) => all.join('\n');

describe('parseRecordBlocks', () => {
  const cases: { name: string; body: string; records: Found[] }[] = [
    {
      name: 'a complete block',
      body: lines(':::quote', 'author: K. Ivo Sandrell', 'book: On Margins', 'page: 3', '', 'A margin is where the reader writes.', ':::'),
      records: [
        {
          type: 'quote',
          fields: { author: 'K. Ivo Sandrell', book: 'On Margins', page: '3' },
          text: 'A margin is where the reader writes.',
          source: lines(':::quote', 'author: K. Ivo Sandrell', 'book: On Margins', 'page: 3', '', 'A margin is where the reader writes.', ':::')
        }
      ]
    },
    {
      name: 'type in capitals with spaces; closing line with spaces',
      body: lines('intro', '  :::  Book_Note-2   ', 'x', '  :::  ', 'after'),
      records: [{ type: 'book_note-2', fields: {}, text: 'x', source: lines('  :::  Book_Note-2   ', 'x', '  :::  ') }]
    },
    {
      name: 'no opening line: a type starting with a digit, two words, four colons',
      body: lines(':::2quote', ':::', '::: two words', ':::', '::::quote', ':::'),
      records: []
    },
    {
      name: 'an unclosed block ends the search, even for complete blocks below',
      body: lines(':::a', 'x', ':::', ':::open', 'y', ':::b', ':::c', 'z'),
      records: [{ type: 'a', fields: {}, text: 'x', source: lines(':::a', 'x', ':::') }]
    },
    {
      name: 'an opening line inside a block is text',
      body: lines(':::outer', ':::inner', 'text', ':::', ':::'),
      records: [{ type: 'outer', fields: {}, text: ':::inner\ntext', source: lines(':::outer', ':::inner', 'text', ':::') }]
    },
    {
      name: 'keys: two words in mixed case; indented; without a colon; not starting with a letter',
      body: lines(':::t', 'Due  Date : Monday', '  indented: no', 'no colon here', '_x: y', '9a: b', ':::'),
      records: [
        {
          type: 't',
          fields: { 'due-date': 'Monday' },
          text: 'indented: no\nno colon here\n_x: y\n9a: b',
          source: lines(':::t', 'Due  Date : Monday', '  indented: no', 'no colon here', '_x: y', '9a: b', ':::')
        }
      ]
    },
    {
      name: 'list lines under a field replace its value; a list line elsewhere is text',
      body: lines(':::t', 'items: dropped', '- one', '    -\ttwo ', 'after: 1', '', '- loose', ':::'),
      records: [
        {
          type: 't',
          fields: { items: ['one', 'two'], after: '1' },
          text: '- loose',
          source: lines(':::t', 'items: dropped', '- one', '    -\ttwo ', 'after: 1', '', '- loose', ':::')
        }
      ]
    },
    {
      name: 'tags: split at commas without "#"; or taken from list lines',
      body: lines(':::t', 'tags: #a, , ##b c,', ':::', ':::u', 'Tags:', '- #x', ':::'),
      records: [
        { type: 't', fields: { tags: ['a', 'b c'] }, text: '', source: lines(':::t', 'tags: #a, , ##b c,', ':::') },
        { type: 'u', fields: { tags: ['#x'] }, text: '', source: lines(':::u', 'Tags:', '- #x', ':::') }
      ]
    },
    {
      name: 'a repeated field keeps its first place and its last value; empty values',
      body: lines(':::t', 'a: 1', 'b:', 'a: 2', ':::'),
      records: [{ type: 't', fields: { a: '2', b: '' }, text: '', source: lines(':::t', 'a: 1', 'b:', 'a: 2', ':::') }]
    },
    {
      name: 'a break that the lines do not split at stays in the value',
      body: lines(':::t', 'k: a\u2028b\rc ', ':::'),
      records: [{ type: 't', fields: { k: 'a\u2028b\rc' }, text: '', source: lines(':::t', 'k: a\u2028b\rc ', ':::') }]
    },
    {
      name: 'names of object members are ordinary fields',
      body: lines(':::t', 'constructor: c', 'toString: s', 'hasOwnProperty: h', 'valueOf:', '- v', ':::'),
      records: [
        {
          type: 't',
          fields: { constructor: 'c', tostring: 's', hasownproperty: 'h', valueof: ['v'] },
          text: '',
          source: lines(':::t', 'constructor: c', 'toString: s', 'hasOwnProperty: h', 'valueOf:', '- v', ':::')
        }
      ]
    },
    {
      name: 'CRLF counts as one character; empty lines before the text dropped',
      body: ['intro', ':::note', 'k: v', '', '', 'first', '', 'second', ':::', ':::b', ':::'].join('\r\n'),
      records: [
        { type: 'note', fields: { k: 'v' }, text: 'first\n\nsecond', source: lines(':::note', 'k: v', '', '', 'first', '', 'second', ':::') },
        { type: 'b', fields: {}, text: '', source: lines(':::b', ':::') }
      ]
    }
  ];

  it.each(cases)('$name', ({ body, records }) => {
    const editorText = body.replace(/\r\n/g, '\n');
    const found = parseRecordBlocks(body, 'n', 'Note', 1);
    expect(
      found.map((record) => ({ type: record.type, fields: record.fields, text: record.text, source: editorText.slice(record.sourceFrom, record.sourceTo) }))
    ).toEqual(records);
    found.forEach((record, i) => expect(Object.keys(record.fields)).toEqual(Object.keys(records[i].fields)));
  });

  it('counts offsets in the text with CRLF as LF', () => {
    const body = ['intro', ':::note', 'k: v', '', 'second', ':::', ':::b', ':::'].join('\r\n');
    expect(parseRecordBlocks(body).map((record) => [record.sourceFrom, record.sourceTo])).toEqual([
      [6, 30],
      [31, 39]
    ]);
  });

  it('names each record after its note, its offset and its type', () => {
    vi.useFakeTimers();
    vi.setSystemTime(777);
    const [withNote] = parseRecordBlocks('x\n:::Quote\n:::', 'note-1', 'Title', 42);
    expect(withNote).toMatchObject({ id: 'note-1:2:quote', sourceNoteId: 'note-1', sourceNoteTitle: 'Title', updatedAt: 42 });
    const [bare] = parseRecordBlocks(':::quote\n:::');
    expect(bare).toMatchObject({ id: 'record:0:quote', sourceNoteId: '', sourceNoteTitle: 'Untitled', updatedAt: 777 });
  });
});

describe('record collections', () => {
  const note = (id: string, body: string) => ({ id, title: id, updatedAt: 1, content: `---\ntags: [a]\n---\n\n${body}` });
  const records = collectRecords([
    note('one', lines(':::quote', 'author: a', 'page: 1', ':::', ':::book', 'title: t', ':::')),
    note('two', lines(':::quote', 'page: 2', 'year: 3', ':::', ':::Quote', 'author: b', 'page: 4', ':::'))
  ]);

  it('collects the bodies of the notes in list order, offsets in the body', () => {
    expect(records.map((record) => record.id)).toEqual(['one:0:quote', 'one:31:book', 'two:0:quote', 'two:29:quote']);
  });

  it('counts records and ranks fields per type', () => {
    expect(countRecordTypes(records)).toEqual([
      { type: 'book', count: 1 },
      { type: 'quote', count: 3 }
    ]);
    expect(recordTypeTemplates(records)).toEqual([
      { type: 'book', count: 1, fields: ['title'] },
      { type: 'quote', count: 3, fields: ['page', 'author', 'year'] }
    ]);
  });
});

describe('record colours and plurals', () => {
  it.each([
    ['', 0],
    ['a', 97 % 7],
    ['quote', (113 + 117 * 2 + 111 * 3 + 116 * 4 + 101 * 5) % 7]
  ])('recordColor(%j) is colour %i', (type, index) => expect(recordColor(type)).toBe(recordColors[index]));

  it.each([
    ['quote', 'quotes', 'Quotes'],
    ['story', 'stories', 'Stories'],
    ['day', 'days', 'Days'],
    ['KEY', 'KEYs', 'KEYs'],
    ['hero', 'heroes', 'Heroes'],
    ['box', 'boxes', 'Boxes'],
    ['class', 'classes', 'Classes'],
    ['quiz', 'quizes', 'Quizes'],
    ['match', 'matches', 'Matches'],
    ['wish', 'wishes', 'Wishes'],
    [' book ', ' book s', 'Books']
  ])('%j', (word, plural, label) => {
    if (word.trim() === word) expect(pluralizeWord(word)).toBe(plural);
    expect(pluralTypeLabel(word)).toBe(label);
  });
});
