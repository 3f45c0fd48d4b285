import { EditorView } from '@codemirror/view';
import { flushSync, mount, unmount } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { collectTodos, noteBody, normalizeNote, type TodoItem } from '$model';
import { stubLayout } from '$editor/test-support';
import { noteText, workspaceHarness } from '$model/testing/workspace-harness';
import TodoLineEditor from './TodoLineEditor.svelte';
import TodosView from './TodosView.svelte';
import { afterRowEdit, todoTagOptions, visibleTodos, withoutTaskMarker } from './todos-view';

const note = (id: string, body: string, tags: string[] = [], updatedAt = 1) =>
  normalizeNote({ id, title: id, content: `---\nid: ${id}\n---\n${body}`, tags, updatedAt });

describe('todo helpers', () => {
  it('counts each todo once under every prefix of its tag paths', () => {
    const todos = collectTodos([
      note('a', '- [ ] one\n- [x] two', ['Work/Client/Acme', 'work']),
      note('b', '- [ ] three', ['home', ' / ']),
      note('c', 'no tasks', ['work'])
    ]);
    expect(todoTagOptions(todos).map((option) => [option.id, option.label, option.count])).toEqual([
      ['home', '#home', 1],
      ['work', '#work', 2],
      ['work/client', '#work/client', 2],
      ['work/client/acme', '#work/client/acme', 2]
    ]);
  });

  it('counts notes with equal tag lists together and lists that join alike apart', () => {
    const todos = collectTodos([
      note('x', '- [ ] one', ['work', 'home']),
      note('y', '- [ ] two\n- [ ] three', ['work', 'home']),
      note('z', '- [ ] four', ['work,home']),
      note('w', '- [ ] five', ['wor', 'khome'])
    ]);
    expect(todoTagOptions(todos).map((option) => [option.id, option.count])).toEqual([
      ['home', 3],
      ['khome', 1],
      ['wor', 1],
      ['work', 3],
      ['work,home', 1]
    ]);
  });

  it('filters by tag path and state, keeping ticked-in-view todos under Open', () => {
    const todos = collectTodos([note('a', '- [ ] one\n- [x] two', ['work/acme']), note('b', '- [x] three', ['workshop'])]);
    const ids = (list: TodoItem[]) => list.map((todo) => todo.text);
    expect(ids(visibleTodos(todos, 'open', 'all', new Set()))).toEqual(['one']);
    expect(ids(visibleTodos(todos, 'all', 'work', new Set()))).toEqual(['one', 'two']);
    expect(ids(visibleTodos(todos, 'open', 'all', new Set(['b:0'])))).toEqual(['one', 'three']);
  });

  it.each<[string, boolean, string[], string, string[]]>([
    ['tick of an open todo', false, [], '- [x] a', ['t']],
    ['untick of a ticked-in-view todo', true, ['t'], '- [ ] a', []],
    ['tick of a todo done before', true, [], '- [X] a', []],
    ['a line that is no task line', false, ['t'], 'plain', ['t']]
  ])('recently done after %s', (_name, checked, before, line, after) => {
    const todo = { id: 't', checked } as TodoItem;
    expect([...afterRowEdit(new Set(before), todo, line)]).toEqual(after);
  });

  it.each([
    ['- [ ] ', ''],
    ['- [ ]', ''],
    ['1) [x] done', 'done'],
    ['just text', 'just text']
  ])('%j without its marker is %j', (line, text) => expect(withoutTaskMarker(line)).toBe(text));
});

let mounted: ReturnType<typeof mount> | undefined;

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  if (mounted) unmount(mounted);
  mounted = undefined;
  document.body.innerHTML = '';
  vi.useRealTimers();
});

const viewOf = (element: Element) => EditorView.findFromDOM(element.querySelector('.cm-editor') as HTMLElement)!;

function keyDown(view: EditorView, key: string, shiftKey = false) {
  const event = new KeyboardEvent('keydown', { key, shiftKey, bubbles: true, cancelable: true });
  view.contentDOM.dispatchEvent(event);
  return event;
}

describe('TodoLineEditor', () => {
  function editor(line: string, onSubmit?: () => void) {
    const props = $state({ line, mode: 'markdown' as 'markdown' | 'rich' });
    const onChange = vi.fn();
    mounted = mount(TodoLineEditor, {
      target: document.body,
      props: {
        get line() {
          return props.line;
        },
        get editingMode() {
          return props.mode;
        },
        onChange,
        onSubmit,
        cursorAtEnd: true
      }
    });
    flushSync();
    return { props, onChange, view: viewOf(document.body) };
  }

  it('consumes Enter and Shift+Enter without a line break; Enter submits', () => {
    const onSubmit = vi.fn();
    const { view, onChange } = editor('- [ ] a', onSubmit);
    expect(keyDown(view, 'Enter').defaultPrevented).toBe(true);
    expect(keyDown(view, 'Enter', true).defaultPrevented).toBe(true);
    expect(onSubmit).toHaveBeenCalledOnce();
    expect(view.state.doc.toString()).toBe('- [ ] a');
    expect(onChange).not.toHaveBeenCalled();
  });

  it('reports a pasted break as one space and takes outside lines without reporting them', () => {
    const { view, onChange, props } = editor('- [ ] a');
    expect(view.state.selection.main.head).toBe(7);
    view.dispatch({ changes: { from: 7, insert: ' \nb' } });
    expect(onChange).toHaveBeenLastCalledWith('- [ ] a b');
    onChange.mockClear();
    props.line = '- [x] c';
    flushSync();
    expect(view.state.doc.toString()).toBe('- [x] c');
    expect(view.state.selection.main.head).toBe(7);
    expect(onChange).not.toHaveBeenCalled();
  });
});

describe('TodosView', () => {
  function show(todos: TodoItem[]) {
    const props = $state({ todos });
    const calls = { create: vi.fn(), update: vi.fn(), open: vi.fn(), drag: vi.fn() };
    mounted = mount(TodosView, {
      target: document.body,
      props: {
        editingMode: 'markdown',
        get todos() {
          return props.todos;
        },
        onCreateTodo: calls.create,
        onUpdateTodoLine: calls.update,
        onOpenSource: calls.open,
        onStartWindowDrag: calls.drag
      }
    });
    flushSync();
    const rows = () => [...document.querySelectorAll('.todo-row')];
    const rowTexts = () => rows().map((row) => viewOf(row).state.doc.toString());
    const button = (label: string) =>
      [...document.querySelectorAll<HTMLButtonElement>('button')].find((b) => b.textContent?.trim() === label)!;
    return { props, calls, rows, rowTexts, button };
  }

  it('shows the empty texts by precedence', () => {
    const { props } = show([]);
    expect(document.querySelector('.todos-empty h2')?.textContent).toBe('No todos yet');
    expect(document.querySelector('.todos-empty code')?.textContent).toBe('- [ ] Follow up !tomorrow');
    props.todos = collectTodos([note('a', '- [x] done')]);
    flushSync();
    expect(document.querySelector('.todos-empty h2')?.textContent).toBe('Everything is done');
  });

  it('counts over all todos and lists the rows with their source', () => {
    const { rowTexts, calls } = show(collectTodos([note('Plans', 'intro\n- [ ] buy milk\n* [x] call', ['Home/Errands', ''])]));
    expect(document.querySelector('.todos-controls')?.getAttribute('aria-label')).toBe('1 open, 1 done');
    expect(rowTexts()).toEqual(['- [ ] buy milk']);
    const meta = document.querySelector('.todo-meta')!;
    expect([...meta.querySelectorAll('.todo-tag')].map((tag) => tag.textContent)).toEqual(['#home/errands']);
    expect(meta.querySelector('.todo-line-number')?.textContent).toBe('Line 2');
    meta.querySelector<HTMLButtonElement>('.todo-source')!.click();
    expect(calls.open).toHaveBeenCalledWith(expect.objectContaining({ sourceNoteId: 'Plans', lineNumber: 2 }));
  });

  it('keeps a row ticked under Open until the view is left', () => {
    const notes = [note('a', '- [ ] one\n- [ ] two')];
    const { props, calls, rowTexts, rows, button } = show(collectTodos(notes));
    const first = viewOf(rows()[0]);
    first.dispatch({ changes: { from: 3, to: 4, insert: 'x' } });
    expect(calls.update).toHaveBeenCalledWith(expect.objectContaining({ id: 'a:0' }), '- [x] one', undefined);
    // The store answers with the note rewritten.
    props.todos = collectTodos([note('a', '- [x] one\n- [ ] two', [], 2)]);
    flushSync();
    expect(rowTexts()).toEqual(['- [ ] two', '- [X] one']);
    button('All').click();
    flushSync();
    button('Open').click();
    flushSync();
    expect(rowTexts()).toEqual(['- [ ] two', '- [X] one']);
    unmount(mounted!);
    show(props.todos);
    expect(rowTexts()).toEqual(['- [ ] two']);
  });

  it('adds a todo with the tag filter and resets the line', () => {
    const { calls } = show(collectTodos([note('a', '- [ ] one', ['work/acme'])]));
    const form = document.querySelector('form[aria-label="Create a new todo"]')!;
    const add = form.querySelector<HTMLButtonElement>('button[aria-label="Add todo"]')!;
    const line = viewOf(form);
    expect(add.disabled).toBe(true);
    expect(form.querySelector('.todos-new-placeholder')?.textContent).toBe('Add todo');
    const select = document.querySelector<HTMLSelectElement>('select[aria-label="Filter todos by tag"]')!;
    expect([...select.options].map((option) => option.textContent)).toEqual(['All tags', '#work (1)', '#work/acme (1)']);
    select.value = 'work';
    select.dispatchEvent(new Event('change', { bubbles: true }));
    flushSync();
    line.dispatch({ changes: { from: line.state.doc.length, insert: '  call Ann ' } });
    flushSync();
    expect(add.disabled).toBe(false);
    keyDown(line, 'Enter');
    flushSync();
    expect(calls.create).toHaveBeenCalledWith('call Ann', 'tag:work');
    expect(line.state.doc.toString()).toBe('- [ ] ');
  });

  it('keeps a focused row and the order while its line stops being a task line, and derives the list again on leaving', async () => {
    stubLayout();
    const idA = '0190a000-0000-7000-8000-0000000000d1';
    const idB = '0190a000-0000-7000-8000-0000000000d2';
    const { store, wait } = await workspaceHarness({
      seed: (disk) => {
        disk.seed('Older', noteText(idA, [], '# Older', '- [ ] one', '- [ ] two', '- [ ] three'), { mtime: 1000 });
        disk.seed('Newer', noteText(idB, [], '# Newer', '- [ ] other'), { mtime: 2000 });
      }
    });
    mounted = mount(TodosView, {
      target: document.body,
      props: {
        editingMode: 'markdown',
        get todos() {
          return store.library.allTodos;
        },
        onCreateTodo: vi.fn(),
        onUpdateTodoLine: (todo, line, expected) => store.actions.updateTodoLine(todo, line, expected),
        onOpenSource: vi.fn(),
        onStartWindowDrag: vi.fn()
      }
    });
    flushSync();
    const rows = () => [...document.querySelectorAll('.todo-row')];
    const rowTexts = () => rows().map((row) => viewOf(row).state.doc.toString());
    const older = () => noteBody(store.library.notes.find((note) => note.id === idA)!.content);
    const typeAtEnd = (row: Element, text: string) => {
      for (const char of text) {
        const view = viewOf(row);
        view.dispatch({ changes: { from: view.state.doc.length, insert: char }, userEvent: 'input.type' });
        flushSync();
      }
    };
    expect(rowTexts()).toEqual(['- [ ] other', '- [ ] one', '- [ ] two', '- [ ] three']);

    const two = rows()[2];
    viewOf(two).focus();
    flushSync();
    viewOf(two).dispatch({ changes: { from: 3, to: 4 }, userEvent: 'delete.forward' });
    flushSync();
    typeAtEnd(two, ' more');
    expect(older()).toBe('# Older\n- [ ] one\n- [] two more\n- [ ] three');
    expect(rows()[2]).toBe(two);
    expect(two.contains(document.activeElement)).toBe(true);
    expect(rowTexts()).toEqual(['- [ ] other', '- [ ] one', '- [] two more', '- [ ] three']);

    // The focus moves to a later row of the same note: it is found where
    // the edit above moved it.
    const three = rows()[3];
    viewOf(three).focus();
    flushSync();
    typeAtEnd(three, '!');
    expect(older()).toBe('# Older\n- [ ] one\n- [] two more\n- [ ] three!');
    expect(rowTexts()).toEqual(['- [ ] other', '- [ ] one', '- [] two more', '- [ ] three!']);

    viewOf(three).contentDOM.blur();
    flushSync();
    expect(rowTexts()).toEqual(['- [ ] one', '- [ ] three!', '- [ ] other']);
    await wait(500);
    expect(store.library.pendingSaves.size).toBe(0);
  });
});
