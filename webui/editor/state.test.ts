import { undo } from '@codemirror/commands';
import { EditorSelection, type Text } from '@codemirror/state';
import { keymap } from '@codemirror/view';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { storeEditor } from './adapter';
import { applyEditingMode, richModeFacet, setEditorReadOnly } from './slots';
import { createEditorState } from './state';
import { destroyViews, pressKey, showState, viewFor } from './test-support';

afterEach(destroyViews);

describe('createEditorState', () => {
  test.each([
    [{ anchor: 2 }, 'ab|c'],
    [{ anchor: 99 }, 'abc|'],
    [{ anchor: 1, head: 50 }, 'a«bc»'],
    [EditorSelection.single(-4, 7), '«abc»'],
    [undefined, '|abc']
  ])('selection %j is kept within the text', (selection, expected) => {
    expect(showState(createEditorState({ doc: 'abc', selection }))).toBe(expected);
  });

  test('a text with carriage returns keeps its selection within the text', () => {
    const state = createEditorState({ doc: 'a\r\nb\r\n', selection: { anchor: 6 } });
    expect(state.doc.toString()).toBe('a\nb\n');
    expect(state.selection.main.head).toBe(4);
  });

  test.each([
    [undefined, false],
    ['markdown', false],
    ['rich', true]
  ] as const)('editing mode %s', (editingMode, rich) => {
    const state = createEditorState({ doc: '', editingMode });
    expect(state.facet(richModeFacet)).toBe(rich);
    expect(state.readOnly).toBe(false);
  });

  test('reports each document change once, and nothing for selection moves', () => {
    const onDocChanged = vi.fn<(doc: Text) => void>();
    const view = viewFor('ab|', { onDocChanged });
    view.dispatch({ selection: { anchor: 0 } });
    expect(onDocChanged).not.toHaveBeenCalled();
    view.dispatch(view.state.replaceSelection('x'), { changes: { from: 2, insert: 'y' } });
    expect(onDocChanged).toHaveBeenCalledTimes(1);
    expect(onDocChanged.mock.calls[0][0].toString()).toBe('xaby');
    pressKey(view, 'Mod-b');
    undo(view);
    expect(onDocChanged).toHaveBeenCalledTimes(3);
    expect(onDocChanged.mock.lastCall?.[0].toString()).toBe('xaby');
  });

  test('the search key calls the search request and is always handled', () => {
    const onSearchRequested = vi.fn();
    expect(pressKey(viewFor('a|', { onSearchRequested }), 'Mod-f')).toBe(true);
    expect(onSearchRequested).toHaveBeenCalledTimes(1);
    const bare = viewFor('a|');
    expect(pressKey(bare, 'Mod-f')).toBe(true);
    expect(showState(bare.state)).toBe('a|');
  });

  test('extra extensions come after the editor keys', () => {
    const run = vi.fn(() => true);
    const extra = keymap.of(['Mod-b', 'Mod-j'].map((key) => ({ key, run })));
    const view = viewFor('a|', { extraExtensions: [extra] });
    pressKey(view, 'Mod-b');
    expect(run).not.toHaveBeenCalled();
    expect(showState(view.state)).toBe('a**|**');
    pressKey(view, 'Mod-j');
    expect(run).toHaveBeenCalledTimes(1);
  });

  test('the editor and its content carry the writing attributes and the placeholder', () => {
    const view = viewFor('');
    for (const element of [view.dom, view.contentDOM]) {
      expect(element.getAttribute('spellcheck')).toBe('true');
      expect(element.getAttribute('autocorrect')).toBe('on');
      expect(element.getAttribute('autocapitalize')).toBe('sentences');
      expect(element.getAttribute('lang')).toBe('en');
    }
    expect(view.dom.querySelector('.cm-placeholder')?.textContent).toBe('Start writing...');
  });
});

describe('slots', () => {
  test('read-only blocks typing commands but keeps the view focusable; making it editable undoes it', () => {
    const view = viewFor('a|');
    setEditorReadOnly(view, true);
    expect(view.state.readOnly).toBe(true);
    expect(view.contentDOM.getAttribute('contenteditable')).toBe('true');
    expect(view.contentDOM.getAttribute('aria-readonly')).toBe('true');
    pressKey(view, 'Mod-b');
    pressKey(view, 'Enter');
    expect(view.state.doc.toString()).toBe('a');
    setEditorReadOnly(view, false);
    pressKey(view, 'Mod-b');
    expect(showState(view.state)).toBe('a**|**');
  });

  test('setting the read-only flag a view already has leaves its state alone', () => {
    const view = viewFor('a|');
    const editable = view.state;
    setEditorReadOnly(view, false);
    expect(view.state).toBe(editable);
    setEditorReadOnly(view, true);
    const readOnly = view.state;
    setEditorReadOnly(view, true);
    expect(view.state).toBe(readOnly);
    expect(view.state.readOnly).toBe(true);
  });

  test('the editing mode switches the rich-only keys', () => {
    const view = viewFor('**a|b**');
    applyEditingMode(view, 'rich');
    expect(view.state.facet(richModeFacet)).toBe(true);
    pressKey(view, 'Enter');
    expect(showState(view.state)).toBe('**a**\n**|b**');
    applyEditingMode(view, 'markdown');
    expect(view.state.facet(richModeFacet)).toBe(false);
    expect(() => applyEditingMode(null, 'rich')).not.toThrow();
  });
});

describe('storeEditor', () => {
  test('reads the text and the selection', () => {
    const editor = storeEditor(viewFor('a«bc»'));
    expect(editor.getText()).toBe('abc');
    expect(editor.getSelection()).toEqual({ anchor: 1, head: 3 });
  });

  test('replaces the document in the current mode, afresh and silently', () => {
    const onDocChanged = vi.fn();
    const view = viewFor('old|', { onDocChanged });
    const editor = storeEditor(view, { onDocChanged });
    applyEditingMode(view, 'rich');
    view.dispatch(view.state.replaceSelection('!'));
    onDocChanged.mockClear();
    editor.replaceDocument('new text', { anchor: 3, head: 40 });
    expect(showState(view.state)).toBe('new« text»');
    expect(view.state.facet(richModeFacet)).toBe(true);
    expect(onDocChanged).not.toHaveBeenCalled();
    expect(undo(view)).toBe(false);
    editor.replaceDocument('x');
    expect(showState(view.state)).toBe('|x');
    view.dispatch(view.state.replaceSelection('y'));
    expect(onDocChanged).toHaveBeenCalledTimes(1);
  });

  test('sets the view read-only', () => {
    const view = viewFor('a');
    storeEditor(view).setReadOnly(true);
    expect(view.state.readOnly).toBe(true);
  });
});
