// Archive, delete and saved versions around notes that are not live: a move
// waits for the note's edits to be stored, and an archived or deleted note's
// versions are shown but never written back.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { FakeBridge } from '$bridge/fake';
import { noteBody } from './front-matter';
import { saveDelayMs } from './save-queue';
import type { FakeNativeStore } from './testing/fake-native-store';
import { noteText, workspaceHarness } from './testing/workspace-harness';

const idA = '0190a000-0000-7000-8000-0000000000e1';
const idB = '0190a000-0000-7000-8000-0000000000e2';
const idGone = '0190a000-0000-7000-8000-0000000000e3';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function seedTwo(disk: FakeNativeStore) {
  disk.seed('Alpha', noteText(idA, [], '# Alpha', '', 'kept'), { mtime: 2000 });
  disk.seed('Beta', noteText(idB, [], '# Beta'), { mtime: 1000 });
}

// One saved version of every note.
function answerVersions(bridge: FakeBridge) {
  const summary = { id: '1700000000000', savedAt: '1700000000000', title: 'Old', excerpt: 'old', wordCount: 2 };
  bridge
    .answer('list_note_versions', [summary])
    .answer('read_note_version', (args: Record<string, unknown>) => ({
      ...summary,
      content: noteText(String(args.id), [], '# Old', '', 'old text')
    }))
    .answer('note_stats', { createdAt: 1000, updatedAt: 2000 });
}

describe('a move after an edit that cannot be stored', () => {
  it.each(['archive', 'delete'] as const)('%s changes nothing and the edit is stored later', async (kind) => {
    const { store, primary, bridge, disk, wait } = await workspaceHarness({ seed: seedTwo });
    primary.type('Typed ');
    const save = bridge.hold('write_note_file');
    const moving = kind === 'archive' ? store.moves.archiveNoteForPane('primary') : store.moves.deleteNoteForPane('primary');
    (await save.arrived, save.reject('Could not write note file: No space left on device'));
    await moving;
    expect(bridge.callsOf(kind === 'archive' ? 'archive_note_file' : 'delete_note_file')).toEqual([]);
    expect(store.panes.selectedNoteId).toBe(idA);
    expect(store.library.notes.some((note) => note.id === idA)).toBe(true);
    expect(store.library.pendingSaves.has(idA)).toBe(true);
    expect(noteBody(disk.text(idA)!)).toBe('# Alpha\n\nkept');
    await wait(saveDelayMs);
    expect(noteBody(disk.text(idA)!)).toBe('Typed # Alpha\n\nkept');
  });
});

describe('versions of an archived or deleted note', () => {
  it.each([
    { list: 'archived', folder: 'archived' },
    { list: 'deleted', folder: 'deleted' }
  ] as const)('a $list note shows its version alone, offers no restore, and is read-only again after', async ({ list, folder }) => {
    const { store, primary, bridge } = await workspaceHarness({
      seed: (disk) => {
        seedTwo(disk);
        disk.seed('Gone', noteText(idGone, [], '# Gone', '', 'moved text'), { mtime: 3000, folder });
      },
      before: answerVersions
    });
    const moved = (list === 'archived' ? store.library.archivedNotes : store.library.recentlyDeletedNotes)[0];
    const flags = () => [store.panes.primary.shows === 'archived', store.panes.primary.shows === 'deleted'];
    const readOnlyFlags = list === 'archived' ? [true, false] : [false, true];
    store.panes.loadNoteFromSidebar(moved);
    expect(flags()).toEqual(readOnlyFlags);

    await store.history.toggleHistory('primary');
    await store.history.loadVersion('1700000000000');
    expect(store.panes.primary.shows === 'version').toBe(true);
    expect(flags()).toEqual([false, false]);
    expect(primary.text).toBe('# Old\n\nold text');
    expect(primary.readOnly).toBe(true);
    expect(store.history.canUseSelectedVersion).toBe(false);
    await store.history.restoreSelectedVersion();
    await store.history.copySelectedVersionAsNewNote();
    expect(bridge.callsOf('restore_note_version')).toEqual([]);
    expect(bridge.callsOf('write_note_file')).toEqual([]);
    // A look at the folder while the version is shown keeps the note there.
    await store.library.reconcileLiveNotes();
    expect(store.panes.selectedNoteId).toBe(idGone);
    expect(store.library.notes.some((note) => note.id === idGone)).toBe(false);

    await store.history.toggleHistory('primary');
    expect(store.panes.primary.shows === 'version').toBe(false);
    expect(flags()).toEqual(readOnlyFlags);
    expect(primary.text).toBe('# Gone\n\nmoved text');
    expect(primary.readOnly).toBe(true);
    expect(store.moves.requestReadOnlyEdit()).toBe(true);
  });

  it('a live note offers its version, and the restore waits until its edits are stored', async () => {
    const { store, primary, bridge, disk, wait } = await workspaceHarness({ seed: seedTwo, before: answerVersions });
    bridge.answer('restore_note_version', (args: Record<string, unknown>) => ({
      id: String(args.id),
      title: 'Old',
      excerpt: 'old text',
      updatedAt: '5000',
      tags: [],
      content: noteText(String(args.id), [], '# Old', '', 'old text')
    }));
    await store.history.toggleHistory('primary');
    await store.history.loadVersion('1700000000000');
    expect(store.history.canUseSelectedVersion).toBe(true);
    await store.history.toggleHistory('primary');
    primary.type('Typed ');
    await store.history.toggleHistory('primary');
    const full = 'Could not write note file: No space left on device';
    const [first, second] = [bridge.hold('write_note_file'), bridge.hold('write_note_file')];
    const loading = store.history.loadVersion('1700000000000');
    (await first.arrived, first.reject(full));
    await loading;
    const restoring = store.history.restoreSelectedVersion();
    (await second.arrived, second.reject(full));
    await restoring;
    expect(bridge.callsOf('restore_note_version')).toEqual([]);
    expect(store.history.selectedVersionId).toBe('1700000000000');
    expect(store.library.pendingSaves.has(idA)).toBe(true);
    await wait(saveDelayMs);
    expect(noteBody(disk.text(idA)!)).toBe('Typed # Alpha\n\nkept');
    await store.history.restoreSelectedVersion();
    expect(bridge.callsOf('restore_note_version')).toHaveLength(1);
    expect(bridge.callsOf('restore_note_version')[0].args.currentContent).toContain('Typed # Alpha');
  });
});
