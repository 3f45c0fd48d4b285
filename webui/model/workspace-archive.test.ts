// Archive, delete and restore in the store.

import { describe, expect, it } from 'vitest';
import { tagFilter } from './filters';
import { noteBody } from './front-matter';
import { saveDelayMs } from './save-queue';
import { extraPanes, noteText, workspaceHarness } from './testing/workspace-harness';
import { idA, idB, textA, seedTwo, noteRecord, fakeClockEachTest } from './testing/store-fixtures';
import type { Workspace } from './workspace.svelte';

fakeClockEachTest();

describe('archive, delete and restore', () => {
  // The first save of a new note still waits: the move writes it first,
  // so its text reaches Recently Deleted or the archive.
  it.each([
    ['deleting', 'deleted', (store: Workspace) => store.moves.deleteNoteForPane('primary'), (store: Workspace) => store.library.recentlyDeletedNotes],
    ['archiving', 'archived', (store: Workspace) => store.moves.archiveNoteForPane('primary'), (store: Workspace) => store.library.archivedNotes]
  ] as const)('%s a new note whose first save waits writes it first', async (_name, place, move, list) => {
    const { store, primary, disk } = await workspaceHarness({ seed: seedTwo });
    await store.panes.createBlankNote();
    const id = store.panes.selectedNoteId;
    primary.type('Kept');
    await move(store);
    expect(disk.file(id, place)?.text).toContain('# Kept');
    expect(list(store)[0].id).toBe(id);
    expect(store.library.notes.some((note) => note.id === id)).toBe(false);
  });

  it('deleting a new note never typed into writes nothing', async () => {
    const { store, bridge, wait } = await workspaceHarness({ seed: seedTwo });
    await store.panes.createBlankNote();
    const id = store.panes.selectedNoteId;
    await store.moves.deleteNoteForPane('primary');
    await wait(saveDelayMs);
    expect(bridge.callsOf('write_note_file')).toHaveLength(0);
    expect(bridge.callsOf('delete_note_file')).toHaveLength(0);
    expect(store.library.notes.some((note) => note.id === id)).toBe(false);
  });

  it('deleting the only live note opens a blank note in a new tab', async () => {
    const { store } = await workspaceHarness({ seed: (disk) => disk.seed('Alpha', textA) });
    await store.moves.deleteNoteForPane('primary');
    expect(store.library.notes).toHaveLength(1);
    expect(noteBody(store.library.notes[0].content)).toBe('# ');
    expect(store.panes.primary.tabs.map((tab) => tab.noteId)).toEqual([store.library.notes[0].id]);
    expect(store.library.recentlyDeletedNotes.map((note) => note.id)).toEqual([idA]);
  });

  it.each([
    ['keeps a filter that still has notes', 'product', tagFilter('product')],
    ['returns to all when the tag has none left', 'work', 'all']
  ])('deleting under a tag filter %s', async (_, tag, filter) => {
    const { store } = await workspaceHarness({
      seed: (disk) => {
        seedTwo(disk);
        disk.seed('Gamma', noteText('g', ['product'], '# Gamma'), { mtime: 500 });
      }
    });
    store.selectTag(tagFilter(tag));
    const first = store.panes.selectedNoteId;
    await store.moves.deleteNoteForPane('primary');
    expect(store.library.selectedTagId).toBe(filter);
    expect(store.panes.selectedNoteId).not.toBe(first);
    expect(store.panes.selectedNoteId).toBe(store.library.notesForFilter(filter)[0].id);
  });

  it('deleting the note of an extra pane deletes that note and refills the pane', async () => {
    const { store, connect } = await workspaceHarness({ seed: seedTwo });
    await store.panes.splitRight();
    await store.panes.splitRight();
    const extra = extraPanes(store)[0].id;
    connect(extra);
    store.panes.open(extra, store.library.notes.find((note) => note.id === idB)!);
    await store.moves.deleteNoteFromSidebar(store.library.notes.find((note) => note.id === idB)!);
    expect(store.library.recentlyDeletedNotes.map((note) => note.id)).toEqual([idB]);
    const pane = extraPanes(store)[0];
    expect(pane.noteId).not.toBe(idB);
    expect(store.library.notes.some((note) => note.id === pane.noteId)).toBe(true);
    expect(pane.tabs.map((tab) => tab.id)).toContain(pane.activeTabId);
  });

  it('restores a deleted note into the live list, editable; a failure stays in the dialog', async () => {
    const { store, primary, bridge } = await workspaceHarness({
      seed: (disk) => {
        seedTwo(disk);
        disk.seed('Old', noteText('old', [], '# Old'), { folder: 'deleted' });
      }
    });
    store.selectTag('__recently_deleted');
    expect(store.panes.selectedNoteId).toBe('old');
    expect(primary.readOnly).toBe(true);
    expect(store.moves.requestReadOnlyEdit()).toBe(true);
    bridge.fail('restore_deleted_note', 'Could not restore note: busy');
    await store.moves.restoreSelectedReadOnlyNote();
    expect([store.moves.deletedEditDialogOpen, store.moves.deletedEditError]).toEqual([true, 'Could not restore note: busy']);
    bridge.answer('restore_deleted_note', { ...noteRecord('old', noteText('old', [], '# Old')) });
    await store.moves.restoreSelectedReadOnlyNote();
    expect([store.moves.deletedEditDialogOpen, store.library.selectedTagId, store.panes.primary.shows === 'deleted', primary.readOnly]).toEqual([false, 'all', false, false]);
    expect(store.library.notes[0].id).toBe('old');
    expect(store.library.recentlyDeletedNotes).toEqual([]);
  });

  it('deleting forever the last deleted note under Recently Deleted shows the first live note', async () => {
    const { store } = await workspaceHarness({
      seed: (disk) => {
        seedTwo(disk);
        disk.seed('Old', noteText('old', [], '# Old'), { folder: 'deleted' });
      }
    });
    store.selectTag('__recently_deleted');
    store.moves.requestPermanentDeleteSelectedNote();
    expect(store.moves.permanentDeleteDialogOpen).toBe(true);
    await store.moves.permanentlyDeleteSelectedNote();
    expect([store.moves.permanentDeleteDialogOpen, store.library.selectedTagId, store.panes.selectedNoteId]).toEqual([false, 'all', idA]);
    expect(store.library.recentlyDeletedNotes).toEqual([]);
  });
});
