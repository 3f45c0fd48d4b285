import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeEditor } from './testing/fake-editor';
import { noteText, workspaceHarness, type Harness } from './testing/workspace-harness';
import type { PaneId } from './workspace.svelte';

const idA = '0190a000-0000-7000-8000-00000000000a';
const idB = '0190a000-0000-7000-8000-00000000000b';

// A fake editor that records the search, focus and format calls it gets.
class RecordingEditor extends FakeEditor {
  calls: string[] = [];
  focus() {
    this.calls.push('focus');
  }
  runMarkdownAction(action: string) {
    this.calls.push(`action ${action}`);
  }
  setSearchQuery(query: string) {
    this.calls.push(`query ${query}`);
  }
  findMatch(query: string, direction: string) {
    this.calls.push(`find ${query} ${direction}`);
  }
  replaceMatch(query: string, replacement: string) {
    this.calls.push(`replace ${query} ${replacement}`);
  }
  replaceAllMatches(query: string, replacement: string) {
    this.calls.push(`replace-all ${query} ${replacement}`);
  }
  settleSearchSelection(query: string) {
    this.calls.push(`settle ${query}`);
  }
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

async function harness() {
  const h = await workspaceHarness({
    seed: (disk) => {
      disk.seed('Alpha', noteText(idA, [], '# Alpha', '', 'one two one'), { mtime: 2000 });
      disk.seed('Beta', noteText(idB, [], '# Beta'), { mtime: 1000 });
    }
  });
  const connect = (pane: PaneId) => {
    const editor = new RecordingEditor().connect(() => h.store.editing.editorChanged(pane));
    h.store.editing.attachEditor(pane, editor);
    return editor;
  };
  return { ...h, primary: connect('primary'), connect };
}

describe('pane search', () => {
  it('opens on the primary pane for a closed split and raises its focus token each time', async () => {
    const { store } = await harness();
    store.search.openNoteSearch('secondary');
    store.search.openNoteSearch('primary');
    expect(store.search.noteSearch('primary')).toEqual({ open: true, query: '', focusToken: 2 });
    expect(store.panes.noteSearch('secondary').open).toBe(false);
  });

  it('highlights, moves, replaces and closes through the pane editor', async () => {
    const { store, primary, wait } = await harness();
    store.search.openNoteSearch('primary');
    store.search.setNoteSearchQuery('primary', 'one');
    store.search.moveNoteSearchSelection('primary', 'previous');
    store.search.replaceNextNoteSearchMatch('primary', '1');
    store.search.replaceAllNoteSearchMatches('primary', '1');
    primary.calls.length = 0;
    store.search.closeNoteSearch('primary');
    expect(primary.calls).toEqual(['settle one', 'query ']);
    await wait(20);
    expect(primary.calls).toEqual(['settle one', 'query ', 'focus']);
    expect(store.search.noteSearch('primary')).toMatchObject({ open: false, query: '' });
  });

  it('keeps the highlighting of an open search across a new document', async () => {
    const { store, primary } = await harness();
    store.search.openNoteSearch('primary');
    store.search.setNoteSearchQuery('primary', 'beta');
    primary.calls.length = 0;
    store.panes.open('primary', store.library.notes.find((note) => note.id === idB)!);
    expect(primary.calls).toContain('query beta');
  });

  it('refuses to replace over a read-only archived note and in a shown version', async () => {
    const { store, primary, wait } = await harness();
    store.search.openNoteSearch('primary');
    store.search.setNoteSearchQuery('primary', 'one');
    await store.moves.archiveNoteForPane('primary');
    await wait();
    store.panes.open('primary', store.library.archivedNotes[0]);
    expect(store.search.canReplaceInPane('primary')).toBe(false);
    primary.calls.length = 0;
    store.search.replaceAllNoteSearchMatches('primary', 'x');
    expect(primary.calls).toEqual([]);
  });

  it('runs an extra pane search on its own record and drops the secondary search with its pane', async () => {
    const { store, connect, wait } = await harness();
    await store.panes.splitRight();
    await store.panes.splitRight();
    const extra = connect('split-3');
    store.search.openNoteSearch('split-3');
    store.search.setNoteSearchQuery('split-3', 'x');
    expect(store.panes.noteSearch('split-3')).toMatchObject({ open: true, query: 'x', focusToken: 1 });
    expect(extra.calls).toContain('query x');
    store.search.openNoteSearch('secondary');
    await store.panes.closeSplit('secondary');
    await wait();
    expect(store.search.noteSearch('secondary').open).toBe(false);
  });
});

describe('splits and formatting', () => {
  it('puts the new pane cursor after "# " and focuses it in the next frame', async () => {
    const { store, connect, wait } = await harness();
    await store.panes.splitRight();
    const secondary = connect('secondary');
    expect(secondary.selection).toEqual({ anchor: 0, head: 0 });
    await wait(20);
    expect(secondary.selection).toEqual({ anchor: 2, head: 2 });
    expect(secondary.calls).toContain('focus');
  });

  it('focuses the remaining pane after a close', async () => {
    const { store, primary, connect, wait } = await harness();
    await store.panes.splitRight();
    connect('secondary');
    await wait(20);
    primary.calls.length = 0;
    await store.panes.closeSplit('secondary');
    await wait(20);
    expect(primary.calls).toContain('focus');
  });

  // Closing the split pane, the secondary one or an extra one, drops the
  // blank note it was opened on, as leaving it for another note does.
  it.each([
    ['the second pane', 1],
    ['an extra pane', 2]
  ])('closing %s leaves no blank note behind', async (_name, splits) => {
    const { store, connect, wait, bridge } = await harness();
    for (let split = 0; split < splits; split++) {
      await store.panes.splitRight();
      connect(store.panes.activeEditorPane);
      await wait(20);
    }
    expect(store.library.notes.filter((note) => note.title === 'Untitled')).toHaveLength(splits);
    await store.panes.closeSplit(store.panes.activeEditorPane);
    expect(store.library.notes.filter((note) => note.title === 'Untitled')).toHaveLength(splits - 1);
    expect(bridge.callsOf('write_note_file')).toHaveLength(0);
  });

  it('keeps a note typed into in a closed split pane', async () => {
    const { store, connect, wait } = await harness();
    await store.panes.splitRight();
    const secondary = connect('secondary');
    await wait(20);
    secondary.type('Kept');
    await store.panes.closeSplit('secondary');
    expect(store.library.notes.some((note) => note.title === 'Kept')).toBe(true);
  });

  it('opening and closing an empty version history leaves the text and its cursor alone', async () => {
    const { store, primary, wait } = await harness();
    primary.selection = { anchor: 9, head: 9 };
    const text = primary.text;
    await store.history.toggleHistory('primary');
    await wait(20);
    expect(store.history.noteVersions).toEqual([]);
    await store.history.toggleHistory('primary');
    expect(primary.text).toBe(text);
    expect(primary.selection).toEqual({ anchor: 9, head: 9 });
  });

  it('applies a format action to the active pane', async () => {
    const { store, primary, connect, wait } = await harness();
    await store.panes.splitDown();
    const secondary = connect('secondary');
    await wait(20);
    store.editing.applyMarkdownToEditor('bold');
    store.panes.setActiveEditorPane('primary');
    store.editing.applyMarkdownToEditor('nothing');
    expect(secondary.calls).toContain('action bold');
    expect(primary.calls).toContain('action nothing');
  });
});
