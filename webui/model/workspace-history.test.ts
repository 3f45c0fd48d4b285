// The version history's restores and copies in the store.

import { describe, expect, it } from 'vitest';
import { noteBody } from './front-matter';
import { noteText, workspaceHarness } from './testing/workspace-harness';
import { idA, textA, seedTwo, noteRecord, fakeClockEachTest } from './testing/store-fixtures';

fakeClockEachTest();

describe('version history in the store', () => {
  it('a restored version reaches every pane showing the note; a copy opens as a new listed note', async () => {
    const { store, primary, connect, bridge, wait } = await workspaceHarness({ seed: seedTwo });
    await store.panes.splitRight();
    const secondary = connect('secondary');
    store.panes.open('secondary', store.library.notes.find((note) => note.id === idA)!);
    store.panes.setActiveEditorPane('primary');
    const old = noteText(idA, ['work'], '# Alpha', '', 'old text');
    bridge
      .answer('list_note_versions', [{ id: 'v1', savedAt: '5', title: 'Alpha', excerpt: 'old text', wordCount: 3 }])
      .answer('read_note_version', { id: 'v1', savedAt: '5', title: 'Alpha', excerpt: 'old text', wordCount: 3, content: old })
      .answer('restore_note_version', noteRecord(idA, old));
    await store.history.toggleHistory('primary');
    await store.history.loadVersion('v1');
    expect(store.panes.primary.shows === 'version').toBe(true);
    expect(primary.text).toBe(noteBody(old));
    expect(secondary.text).toBe(noteBody(textA));
    await store.history.restoreSelectedVersion();
    await wait();
    expect(store.panes.primary.shows === 'version').toBe(false);
    expect([primary.text, secondary.text]).toEqual([noteBody(old), noteBody(old)]);
    expect(primary.readOnly).toBe(false);

    await store.history.loadVersion('v1');
    bridge.answer('write_note_file', (args: Record<string, unknown>) => noteRecord(String(args.id), String(args.content)));
    await store.history.copySelectedVersionAsNewNote();
    expect(store.panes.selectedNoteId).toMatch(/^copy-\d+$/);
    expect(store.library.notes[0].id).toBe(store.panes.selectedNoteId);
    expect(store.library.notes.find((note) => note.id === idA)?.content).toBe(old);
  });
});
