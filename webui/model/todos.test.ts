import { describe, expect, it } from 'vitest';
import { noteBody } from './front-matter';
import { parseRecordBlocks } from './records';
import { collectTodos, countTodos, todoLine, type TodoItem } from './todos';

const note = (id: string, updatedAt: number, body: string, tags: string[] = []) => ({
  id,
  title: `Title ${id}`,
  tags,
  updatedAt,
  content: `---\ntags: [${tags.join(', ')}]\n---\n${body}`
});

describe('collectTodos', () => {
  it('lists open todos before done ones, each newest note first, then in note and line order', () => {
    const todos = collectTodos([
      note('old', 1, '- [x] old done\n- [ ] old open\n- [ ] old open 2'),
      note('new', 3, '- [X] new done\ntext\n1. [ ] new open'),
      note('same', 3, '- [ ] same open')
    ]);
    expect(todos.map((todo) => todo.text)).toEqual(['new open', 'same open', 'old open', 'old open 2', 'new done', 'old done']);
  });

  it('reads the parts of each task line', () => {
    const [todo] = collectTodos([note('n', 5, 'intro\n  2) [x]\t done today', ['work'])]);
    expect(todo).toEqual({
      id: 'n:6',
      sourceNoteId: 'n',
      sourceNoteTitle: 'Title n',
      sourceNoteTags: ['work'],
      sourceFrom: 6,
      sourceTo: 26,
      lineNumber: 2,
      prefixBeforeStatus: '  2) [',
      markerSuffix: ']\t ',
      checked: true,
      text: 'done today',
      updatedAt: 5
    } satisfies TodoItem);
  });

  describe('ranges stay inside their lines, counted as the editor counts', () => {
    const breaks: [string, string][] = [
      ['LF', '\n'],
      ['CRLF', '\r\n'],
      ['CR', '\r'],
      ['line separator', '\u2028'],
      ['paragraph separator', '\u2029']
    ];
    it.each(breaks)('%s', (_, lineBreak) => {
      const lines = ['- [ ] first', 'middle', '* [x] second', '- [ ] third'];
      const source = note('n', 1, lines.join(lineBreak));
      const todos = collectTodos([source]);
      const editorText = noteBody(source.content).replace(/\r\n/g, '\n');
      expect(todos.map((todo) => editorText.slice(todo.sourceFrom, todo.sourceTo))).toEqual(['- [ ] first', '- [ ] third', '* [x] second']);

      // Rewriting one todo's range leaves every other line as it was.
      const [first] = todos;
      const edited = editorText.slice(0, first.sourceFrom) + todoLine(first, { checked: true }) + editorText.slice(first.sourceTo);
      expect(edited.split(/\r\n|[\n\r\u2028\u2029]/)).toEqual(['- [X] first', ...lines.slice(1)]);
    });

    it.each([
      ['LF', '\n', [1, 4, 3]],
      ['CRLF', '\r\n', [1, 4, 3]],
      ['CR', '\r', [1, 4, 3]],
      ['line separator', '\u2028', [1, 1, 1]]
    ])('line numbers with %s', (_, lineBreak, numbers) => {
      const todos = collectTodos([note('n', 1, ['- [ ] first', 'middle', '* [x] second', '- [ ] third'].join(lineBreak))]);
      expect(todos.map((todo) => todo.lineNumber)).toEqual(numbers);
    });
  });

  it('lists only whole task lines, whatever stands before and after them', () => {
    const lines = [
      '-[ ] no space before the box',
      '- [ ]glued text',
      '- [y] another mark',
      '1234567890. [ ] ten digits',
      'text - [ ] not at the start',
      '\u00a0- [ ] after a no-break space',
      '\t* [x]',
      '- [ ] one\u2028+ [ ] two',
      '12) [X] numbered'
    ];
    const source = note('n', 1, lines.join('\n'));
    const todos = collectTodos([source]);
    expect(countTodos(source)).toBe(5);
    expect(countTodos({ ...source, content: source.content.replace(/\n/g, '\r\n') })).toBe(5);
    expect(todos.map((todo) => [todo.text, todo.lineNumber, todo.checked])).toEqual([
      ['after a no-break space', 6, false],
      ['one', 8, false],
      ['two', 8, false],
      ['', 7, true],
      ['numbered', 9, true]
    ]);
  });

  it('counts offsets as record blocks do', () => {
    const body = ['intro', ':::task', '- [ ] inside', ':::', '- [ ] after'].join('\r\n');
    const [record] = parseRecordBlocks(body);
    const todos = collectTodos([note('n', 1, body)]);
    expect(todos.map((todo) => todo.sourceFrom)).toEqual([record.sourceFrom + 8, record.sourceTo + 1]);
  });
});

describe('todoLine', () => {
  const [open, done, bare] = collectTodos([note('n', 1, '1. [ ] call !tomorrow\n- [x]  lower\n- [ ]')]).sort((a, b) => a.sourceFrom - b.sourceFrom);

  it.each([
    ['as it is', open, undefined, '1. [ ] call !tomorrow'],
    ['done', open, { checked: true }, '1. [X] call !tomorrow'],
    ['a lower-case done box written "X"', done, undefined, '- [X]  lower'],
    ['reopened', done, { checked: false }, '- [ ]  lower'],
    ['new text', open, { text: 'write' }, '1. [ ] write'],
    ['state and text', open, { checked: true, text: '' }, '1. [X] '],
    ['new text after a bare box', bare, { text: 'now a task' }, '- [ ] now a task'],
    ['an empty text after a bare box', bare, { text: '' }, '- [ ]']
  ])('%s', (_, todo, change, line) => {
    expect(todoLine(todo, change)).toBe(line);
  });
});
