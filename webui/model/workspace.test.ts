// The store as a whole: its start, its end and the native events.

import { describe, expect, it } from 'vitest';
import { saveDelayMs } from './save-queue';
import { noteText, workspaceHarness } from './testing/workspace-harness';
import { idA, seedTwo, frameMs, fakeClockEachTest } from './testing/store-fixtures';

fakeClockEachTest();

describe('store lifecycle', () => {
  it('ends with one last flush that does not start the timer again, and without listeners', async () => {
    const { store, primary, bridge, wait } = await workspaceHarness({ seed: seedTwo });
    bridge.fail('write_note_file', 'Could not write note file: full');
    primary.type('L');
    store.destroy();
    await wait(saveDelayMs * 4);
    expect(bridge.callsOf('write_note_file')).toHaveLength(1);
    expect(store.library.pendingSaves.has(idA)).toBe(true);
    expect(bridge.listenerCount('solvane:note-changed')).toBe(0);
  });

  it('opens the settings and restores the default widths on the menu events', async () => {
    const { store, bridge, wait } = await workspaceHarness({ seed: seedTwo });
    store.chrome.sidebarsCollapsed = true;
    store.chrome.tagColumnWidth = 130;
    bridge.emit('open-settings');
    bridge.emit('restore-default-sidebar-widths');
    await wait();
    expect(store.chrome.settingsOpen).toBe(true);
    expect([store.chrome.sidebarsCollapsed, store.chrome.tagColumnWidth, store.chrome.notesColumnWidth]).toEqual([false, 200, 248]);
    expect(bridge.callsOf('plugin:window|set_size')[0].args).toEqual({ width: 1320, height: 800 });
  });

  it('returns the record type to all when its last record is gone', async () => {
    const { store, primary, wait } = await workspaceHarness({
      seed: (disk) => disk.seed('Books', noteText(idA, [], '# Books', ':::book', 'title: Dune', ':::'))
    });
    store.chrome.selectRecordType('book');
    await wait();
    expect(store.chrome.selectedRecordType).toBe('book');
    primary.type('# Books', { replace: true });
    await wait(frameMs);
    expect(store.chrome.selectedRecordType).toBe('all');
  });
});
