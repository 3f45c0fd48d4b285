import {
  acceptCompletion,
  completionStatus,
  currentCompletions,
  selectedCompletionIndex,
  setSelectedCompletion
} from '@codemirror/autocomplete';
import type { EditorView } from '@codemirror/view';
import { afterEach, describe, expect, test, vi } from 'vitest';
import type { RecordTypeTemplate } from '../model/records';
import {
  applySlashCommand,
  completionIcon,
  insertRecordTemplate,
  insideRecordBlock,
  recordTrigger,
  slashCommands,
  slashTrigger,
  withBuiltInRecordTypes
} from './completion';
import { destroyViews, parsedViewFor, showState, stateFor, viewFor, type FixtureOptions } from './test-support';

afterEach(destroyViews);

describe('triggers', () => {
  test.each([
    ['/|', { query: '', replaceFrom: 0, isLineStart: true, linePrefix: '' }],
    ['  /Bo|', { query: 'bo', replaceFrom: 2, isLineStart: true, linePrefix: '  ' }],
    ['see /quote|', { query: 'quote', replaceFrom: 4, isLineStart: false, linePrefix: '' }],
    ['x\n\t/h1-x|', { query: 'h1-x', replaceFrom: 3, isLineStart: true, linePrefix: '\t' }],
    ['a/b|', null],
    ['/b c|', null],
    ['/b|c', { query: 'b', replaceFrom: 0, isLineStart: true, linePrefix: '' }],
    ['/b_|', null]
  ])('slash %j', (fixture, expected) => {
    const state = stateFor(fixture);
    const trigger = slashTrigger(state, state.selection.main.head);
    if (!expected) expect(trigger).toBeNull();
    else expect(trigger).toEqual({ ...expected, queryFrom: state.selection.main.head - expected.query.length });
  });

  test.each([
    [':::|', ''],
    ['  ::: Bo_k-1|', 'bo_k-1'],
    ['- :::bo|', 'bo'],
    ['# :::bo|', 'bo'],
    ['text\n* :::q|', 'q'],
    ['a :::b|', null],
    ['::|', null],
    [':::b c|', null]
  ])('record %j', (fixture, query) => {
    const state = stateFor(fixture);
    const head = state.selection.main.head;
    const trigger = recordTrigger(state, head);
    if (query === null) expect(trigger).toBeNull();
    else expect(trigger).toEqual({ query, queryFrom: head - query.length, replaceFrom: state.doc.lineAt(head).from });
  });

  test.each([
    [':::book\ntitle: x\n|', true],
    [':::book\ntitle: x\n:::\n|', false],
    ['::: book \n|', true],
    [':::1x\n|', false],
    [':::a\n:::\n:::b\ntext\n|', true],
    ['|:::book', false]
  ])('inside a record block: %j', (fixture, inside) => {
    const state = stateFor(fixture);
    expect(insideRecordBlock(state, state.selection.main.head)).toBe(inside);
  });
});

async function listShown(view: EditorView): Promise<string[]> {
  // The list opens after the library's typing delay; a loaded machine may
  // take a while.
  await vi.waitFor(() => expect(completionStatus(view.state)).toBe('active'), { timeout: 10_000 });
  return currentCompletions(view.state).map((option) => option.label);
}

// The list's own opening runs in a microtask after the change; the sources
// it starts answer later, and the status stays "pending" until they have.
async function nothingShown(view: EditorView) {
  await Promise.resolve();
  await vi.waitFor(() => expect(completionStatus(view.state)).not.toBe('pending'), { timeout: 10_000 });
  expect(completionStatus(view.state)).toBeNull();
}

// Types `text` at the cursor and waits for the list.
function typed(fixture: string, text: string, options: FixtureOptions = {}): EditorView {
  const view = viewFor(fixture, options);
  view.dispatch(view.state.replaceSelection(text), { userEvent: 'input.type' });
  return view;
}

async function choose(view: EditorView, label: string) {
  const labels = await listShown(view);
  view.dispatch({ effects: setSelectedCompletion(labels.indexOf(label)) });
  // The list takes no choice in its first moments.
  await vi.waitFor(() => expect(acceptCompletion(view)).toBe(true), { timeout: 10_000 });
}

const templates: RecordTypeTemplate[] = [
  { type: 'quote', count: 2, fields: ['source', 'author'] },
  ...['movie', 'place', 'person', 'project', 'idea'].map((type) => ({ type, count: 1, fields: ['name'] }))
];

describe('slash commands', () => {
  test('"/" at a line start opens all sixteen, the first selected', async () => {
    const view = typed('|', '/');
    expect(await listShown(view)).toEqual(slashCommands.map((command) => command.label));
    expect(slashCommands).toHaveLength(16);
    expect(selectedCompletionIndex(view.state)).toBe(0);
  });

  test('"/b" lists every command whose words hold a "b", in order', async () => {
    expect(await listShown(typed('/|', 'b'))).toEqual([
      'Bold',
      'Code Block',
      'Quote',
      'Bulleted List',
      'Numbered List',
      'Todo',
      'Record'
    ]);
  });

  test('the list opens when the text before the cursor becomes a trigger, whatever the source', async () => {
    const view = viewFor('see |');
    view.dispatch({ changes: { from: 4, insert: '/quote' }, selection: { anchor: 10 } });
    expect(await listShown(view)).toEqual(['Quote']);
  });

  test.each(['a|', 'x|', ':::book\ntitle: |', '```bash\ncd |\n```', 'run `cd |` now'])('no list after %j', async (fixture) => {
    const view = parsedViewFor(fixture);
    view.dispatch(view.state.replaceSelection('/'), { userEvent: 'input.type' });
    await nothingShown(view);
  });

  // Enter after a lone "/" is a plain Enter unless an arrow key chose an
  // option; after "/h1" it takes the highlighted option.
  test.each([
    ['cd |', [], 'cd /\n|'],
    ['|', [], '/\n|'],
    ['|', ['ArrowDown'], '## |'],
    ['/h1|', [], '# |']
  ])('%j, keys %j, then Enter', async (fixture, keys, expected) => {
    const view = typed(fixture, fixture.endsWith('1|') ? '' : '/');
    if (fixture.endsWith('1|')) view.dispatch({ selection: view.state.selection });
    await listShown(view);
    const press = (key: string) =>
      view.contentDOM.dispatchEvent(new KeyboardEvent('keydown', { key, keyCode: key === 'Enter' ? 13 : 40, bubbles: true, cancelable: true }));
    // The list takes no key in its first moments.
    await new Promise((resolve) => setTimeout(resolve, 120));
    for (const key of keys) press(key);
    press('Enter');
    expect(showState(view.state)).toBe(expected);
  });

  test.each([
    ['/bo|', 'Bold', '**|**'],
    ['/|', 'Italic', '*|*'],
    ['/u|', 'Underline', '<u>|</u>'],
    ['/|', 'Highlight', '==|=='],
    ['/str|', 'Strike Through', '~~«text»~~'],
    ['a /|', 'Inline Code', 'a `|`'],
    ['/|', 'Code Block', '```\n|\n```'],
    ['  /|', 'H2 Header', '  ## |'],
    ['text /h1|', 'H1 Header', 'text # |'],
    ['/to|', 'Todo', '- [ ] |'],
    ['/|', 'Divider', '---|'],
    ['/num|', 'Numbered List', '1. |']
  ])('%j choosing %s', async (fixture, label, expected) => {
    const view = viewFor(fixture);
    view.dispatch({ selection: view.state.selection });
    await choose(view, label);
    expect(showState(view.state)).toBe(expected);
  });

  test('Record inserts ":::" and reopens with the record types; a type inserts its template', async () => {
    const view = viewFor('/rec|');
    view.dispatch({ selection: view.state.selection });
    await choose(view, 'Record');
    expect(showState(view.state)).toBe(':::|');
    await vi.waitFor(() => expect(currentCompletions(view.state).map((option) => option.label)).toContain('quote'));
    expect(currentCompletions(view.state).map((option) => option.label)).toEqual(['book', 'quote', 'recipe']);
    await choose(view, 'quote');
    expect(showState(view.state)).toBe(':::quote\nauthor: |\nbook: \npage: \n:::');
    await nothingShown(view);
  });

  test('nothing is inserted on a read-only text or when the trigger has gone', () => {
    const bold = slashCommands.find((command) => command.label === 'Bold')!;
    const readOnly = viewFor('/b|', { readOnly: true });
    expect(applySlashCommand(readOnly, bold, 2)).toBe(false);
    const gone = viewFor('a/b|');
    expect(applySlashCommand(gone, bold, 3)).toBe(false);
    expect([readOnly.state.doc.toString(), gone.state.doc.toString()]).toEqual(['/b', 'a/b']);
  });
});

describe('record types', () => {
  test('a bullet or heading line is replaced whole by the template', async () => {
    for (const fixture of ['- :::bo|', '# :::bo|']) {
      const view = viewFor(fixture);
      view.dispatch({ selection: view.state.selection });
      await choose(view, 'book');
      expect(showState(view.state)).toBe(':::book\ntitle: |\nauthor: \n:::');
    }
  });

  test('five types are listed and a row counts the rest; choosing it does nothing', async () => {
    const view = viewFor(':::|', { getRecordTypeTemplates: () => templates });
    view.dispatch({ selection: view.state.selection });
    expect(await listShown(view)).toEqual(['book', 'idea', 'movie', 'person', 'place', '... 3 more types']);
    expect(currentCompletions(view.state).map((option) => option.detail)).toEqual([
      'title, author',
      'name',
      'name',
      'name',
      'name',
      undefined
    ]);
    await choose(view, '... 3 more types');
    expect(showState(view.state)).toBe(':::|');
  });

  test('a type without fields puts the cursor before the closing line', async () => {
    const view = viewFor(':::no|', { getRecordTypeTemplates: () => [{ type: 'note', count: 1, fields: [] }] });
    view.dispatch({ selection: view.state.selection });
    await choose(view, 'note');
    expect(showState(view.state)).toBe(':::note\n|:::');
  });

  test.each([
    [':::bo|ok later', ':::book\ntitle: |\nauthor: \n:::\nok later'],
    ['- :::b| x\nnext', ':::book\ntitle: |\nauthor: \n:::\n x\nnext'],
    [':::bo|  ', ':::book\ntitle: |\nauthor: \n:::  ']
  ])('text after the cursor in %j goes below the block', (fixture, expected) => {
    const book = { type: 'book', fields: ['title', 'author'] };
    const view = viewFor(fixture);
    expect(insertRecordTemplate(view, book, view.state.selection.main.head)).toBe(true);
    expect(showState(view.state)).toBe(expected);
    const closing = view.state.doc.line(4).text;
    expect(closing.trim()).toBe(':::');
  });

  test('no list inside a record block, so the closing ":::" opens nothing', async () => {
    await nothingShown(typed(':::book\ntitle: x\n|', ':::'));
  });

  test('built-in types take the fields found in notes first', () => {
    expect(withBuiltInRecordTypes(templates.slice(0, 1))).toEqual([
      { type: 'book', count: 0, fields: ['title', 'author'] },
      { type: 'quote', count: 2, fields: ['source', 'author', 'book', 'page'] },
      { type: 'recipe', count: 0, fields: ['title', 'servings', 'time', 'ingredients', 'steps'] }
    ]);
  });
});

describe('icons and hints', () => {
  test.each([
    ['slash-bold', 'B', 'cm-record-completion-icon cm-slash-completion-icon'],
    ['slash-divider', '—', 'cm-record-completion-icon cm-slash-completion-icon'],
    ['slash-other', 'Zz', 'cm-record-completion-icon cm-slash-completion-icon'],
    ['record-more-types', '', 'cm-record-completion-icon']
  ])('%s', (type, text, className) => {
    const icon = completionIcon({ label: 'Zzz', type }) as HTMLElement;
    expect([icon.className, icon.textContent]).toEqual([className, text]);
  });

  test('record kinds draw their paths; other types a dot', () => {
    const place = completionIcon({ label: 'x', type: 'record-place' }) as HTMLElement;
    const svg = place.querySelector('svg')!;
    expect([svg.getAttribute('viewBox'), svg.getAttribute('aria-hidden')]).toEqual(['0 0 16 16', 'true']);
    expect(svg.querySelectorAll('path')).toHaveLength(1);
    expect(svg.querySelector('circle')?.getAttribute('r')).toBe('1.35');
    const dot = completionIcon({ label: 'x', type: 'record-dot' }) as HTMLElement;
    expect(dot.innerHTML).toBe('<span class="cm-record-completion-dot"></span>');
  });

  test('an open list gets one footer of key hints', async () => {
    const view = typed('|', '/');
    await listShown(view);
    await vi.waitFor(() => expect(view.dom.querySelector('.cm-record-completion-hints')).not.toBeNull());
    view.dispatch({});
    await new Promise((resolve) => requestAnimationFrame(resolve));
    const footers = view.dom.querySelectorAll('.cm-record-completion-hints');
    expect(footers).toHaveLength(1);
    expect(footers[0].getAttribute('aria-hidden')).toBe('true');
    expect([...footers[0].children].map((hint) => hint.textContent)).toEqual(['↵add', '↑↓choose', 'escclose']);
    expect(footers[0].querySelectorAll('.cm-record-completion-key-wide')).toHaveLength(2);
  });
});
