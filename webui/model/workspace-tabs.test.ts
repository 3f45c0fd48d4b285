// The panes' tabs and splits in the store, and panes never left on a
// missing note.

import { describe, expect, it } from 'vitest';
import { noteBody } from './front-matter';
import { saveDelayMs } from './save-queue';
import { extraPanes, workspaceHarness } from './testing/workspace-harness';
import { idA, idB, textA, textB, seedTwo, fakeClockEachTest } from './testing/store-fixtures';

fakeClockEachTest();

describe('panes never stay on a missing note', () => {
  // Another program removes the note the primary pane shows: the pane
  // stays on it, never on a note the user did not choose.
  it('keeps a note removed from disk open; what is typed into it stores it again', async () => {
    const { store, primary, disk, wait } = await workspaceHarness({ seed: seedTwo });
    disk.removeOutside(idA);
    await wait();
    expect(store.panes.selectedNoteId).toBe(idA);
    expect(primary.text).toBe(noteBody(textA));
    primary.type('!');
    await wait(saveDelayMs);
    expect(disk.text(idA)).toContain('!# Alpha');
    expect(disk.text(idB)).toBe(textB);
    // Stored again, it stays when the pane leaves it.
    store.panes.open('primary', store.library.notes.find((note) => note.id === idB)!);
    expect(store.library.notes.map((note) => note.id).sort()).toEqual([idA, idB]);
  });

  it('drops a note removed from disk once the pane leaves it untouched', async () => {
    const { store, disk, bridge, wait } = await workspaceHarness({ seed: seedTwo });
    disk.removeOutside(idA);
    await wait();
    expect(store.library.notes.map((note) => note.id).sort()).toEqual([idA, idB]);
    store.panes.open('primary', store.library.notes.find((note) => note.id === idB)!);
    await wait(saveDelayMs);
    expect(store.library.notes.map((note) => note.id)).toEqual([idB]);
    expect(bridge.callsOf('write_note_file')).toHaveLength(0);
  });

  it('keeps a note whose file comes back on disk when the pane leaves it', async () => {
    const { store, disk, wait } = await workspaceHarness({ seed: seedTwo });
    disk.removeOutside(idA);
    await wait();
    disk.writeOutside(idA, textA);
    await wait();
    store.panes.open('primary', store.library.notes.find((note) => note.id === idB)!);
    expect(store.library.notes.map((note) => note.id).sort()).toEqual([idA, idB]);
  });

  it('after the demonstration notes give way once loading has ended', async () => {
    const { store, primary, bridge, disk, wait } = await workspaceHarness({
      before: (bridge) => bridge.answer('initialize_notes_store', { path: '/n', notes: [], archivedNotes: [], recentlyDeletedNotes: [], icloudPlaceholders: 1 })
    });
    expect(store.library.notesLoadingMessage).toBe('Downloading notes from iCloud…');
    await wait(6000);
    expect(store.library.notesLoading).toBe(false);
    disk.writeOutside(idA, textA);
    expect(store.library.notes.map((note) => note.id)).toEqual([idA]);
    expect(store.panes.selectedNoteId).toBe(idA);
    primary.type('K');
    await wait(saveDelayMs);
    expect(bridge.callsOf('write_note_file').at(-1)?.args.id).toBe(idA);
    expect(disk.text(idA)).toContain('K# Alpha');
  });
});

describe('tabs and splits', () => {
  it('switches and closes tabs, the last one never', async () => {
    const { store, primary } = await workspaceHarness({ seed: seedTwo });
    await store.panes.createEditorTab('primary');
    primary.type('New');
    const [first, second] = store.panes.primary.tabs;
    store.panes.selectEditorTab(first.id);
    expect(store.panes.selectedNoteId).toBe(idA);
    expect(primary.text).toBe(noteBody(textA));
    store.panes.closeEditorTab(first.id);
    expect(store.panes.primary.tabs).toEqual([second]);
    expect(store.panes.selectedNoteId).toBe(second.noteId);
    expect(primary.text).toBe('# New');
    store.panes.closeEditorTab(second.id);
    expect(store.panes.primary.tabs).toEqual([second]);
  });

  // A new tab left untouched for another tab goes with its note: no tab
  // stays on a note that is gone.
  it('drops the tab of an untouched new note when another tab is chosen', async () => {
    const { store } = await workspaceHarness({ seed: seedTwo });
    const [first] = store.panes.primary.tabs;
    await store.panes.createEditorTab('primary');
    const blank = store.panes.selectedNoteId;
    store.panes.selectEditorTab(first.id);
    expect(store.panes.primary.tabs).toEqual([first]);
    expect(store.library.isLive(blank)).toBe(false);
    expect(store.panes.selectedNoteId).toBe(idA);
  });

  it('nests splits up to six panes, numbers extra panes once, and limits ratios', async () => {
    const { store } = await workspaceHarness({ seed: seedTwo });
    for (let i = 0; i < 6; i++) await store.panes.splitRight();
    expect(store.panes.editorPaneCount).toBe(6);
    expect(extraPanes(store).map((pane) => pane.id)).toEqual(['split-3', 'split-4', 'split-5', 'split-6']);
    await store.panes.closeSplit('split-6');
    await store.panes.splitDown();
    expect(extraPanes(store).at(-1)?.id).toBe('split-7');
    store.panes.resizeSplitPane('', 0.95);
    store.panes.resizeSplitPane('second', 0.05);
    const root = store.panes.splitLayout;
    expect(root.type === 'split' && [root.ratio, root.second.type === 'split' && root.second.ratio]).toEqual([0.88, 0.12]);
  });
});

describe('closing splits', () => {
  it('closes the last pane in tree order from the primary pane and collapses the tree around the others', async () => {
    const { store } = await workspaceHarness({ seed: seedTwo });
    await store.panes.splitRight();
    store.panes.setActiveEditorPane('primary');
    await store.panes.splitDown();
    // primary | secondary, with primary split down into primary / split-3.
    await store.panes.closeSplit('secondary');
    expect(store.panes.splitOpen).toBe(false);
    expect(store.panes.splitLayout).toEqual({
      type: 'split',
      direction: 'down',
      ratio: 0.5,
      first: { type: 'leaf', pane: 'primary' },
      second: { type: 'leaf', pane: 'split-3' }
    });
    await store.panes.closeSplit('primary');
    expect(store.panes.splitLayout).toEqual({ type: 'leaf', pane: 'primary' });
    expect([extraPanes(store), store.panes.activeEditorPane]).toEqual([[], 'primary']);
  });
});
