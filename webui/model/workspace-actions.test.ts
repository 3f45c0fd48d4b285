// Pins, tag renames and note statistics in the store.

import { describe, expect, it } from 'vitest';
import { tagFilter } from './filters';
import { readNoteTags } from './front-matter';
import { saveDelayMs } from './save-queue';
import { tagCustomizationKey } from './tag-customization.svelte';
import { MemoryStorage, noteText, workspaceHarness } from './testing/workspace-harness';
import { idA, idB, textA, seedTwo, fakeClockEachTest } from './testing/store-fixtures';

fakeClockEachTest();

describe('pins and tag renames', () => {
  it('pinning keeps the modification time and the note list order', async () => {
    const { store, disk } = await workspaceHarness({ seed: seedTwo });
    await store.actions.setNotePinned(idB, true);
    expect(disk.file(idB)!.mtime).toBe(1000);
    expect(store.library.filteredNotes.map((note) => note.id)).toEqual([idA, idB]);
    expect(store.library.notes.find((note) => note.id === idB)!.pinned).toBe(true);
  });

  it('renaming "product" to "work" rewrites every note below it, keeps their times and moves the icon and filter', async () => {
    const storage = new MemoryStorage();
    const { store, disk, bridge } = await workspaceHarness({
      storage,
      seed: (disk) => {
        seedTwo(disk);
        disk.seed('Gamma', noteText('g', ['product', 'personal'], '# Gamma'), { mtime: 500 });
      }
    });
    store.tagCustomization.setIcon('product', 'box');
    store.selectTag(tagFilter('product/editor'));
    await store.actions.saveTagEdit('product', 'Work', 'box');
    expect(readNoteTags(disk.text(idB)!)).toEqual(['work/editor']);
    expect(readNoteTags(disk.text('g')!)).toEqual(['work', 'personal']);
    expect(disk.text(idA)).toBe(textA);
    expect([disk.file(idB)!.mtime, disk.file('g')!.mtime]).toEqual([1000, 500]);
    expect(bridge.callsOf('write_note_preserve_mtime')).toHaveLength(2);
    expect(store.customTagIcon('work')).toBe('box');
    expect(store.customTagIcon('product')).toBeUndefined();
    expect(JSON.parse(storage.getItem(tagCustomizationKey)!)).toEqual({ work: { icon: 'box' } });
    expect(store.library.selectedTagId).toBe(tagFilter('work/editor'));
  });

  it('renaming while a save of an affected note is pending ends with the new tag on disk', async () => {
    const { store, primary, disk, wait } = await workspaceHarness({ seed: seedTwo });
    primary.type('T');
    await store.actions.renameTagPath('work', 'job');
    await wait(saveDelayMs);
    expect(readNoteTags(disk.text(idA)!)).toEqual(['job']);
    expect(disk.text(idA)).toContain('T# Alpha');
  });
});

describe('note statistics', () => {
  it.each([
    ['answers', false, { createdAt: 111, updatedAt: 222 }],
    ['fails', true, null]
  ])('counts the editor body and takes the file times when note_stats %s', async (_, fails, answered) => {
    const { store, primary, bridge } = await workspaceHarness({ seed: seedTwo });
    if (fails) bridge.fail('note_stats', 'No such file');
    else bridge.answer('note_stats', { createdAt: 111, updatedAt: 222 });
    primary.type('Hello, world', { replace: true });
    const own = store.panes.selectedNote.updatedAt;
    const times = answered ?? { createdAt: own, updatedAt: own };
    await store.actions.openNoteStats();
    expect(store.actions.noteStatsOpen).toBe(true);
    expect(store.actions.noteStatsInfo).toEqual({ title: 'Hello, world', words: 2, characters: 12, ...times });
  });
});
