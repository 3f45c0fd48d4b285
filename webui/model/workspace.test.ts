import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { demoNotes } from './demo-notes';
import { tagFilter } from './filters';
import { noteBody, readNotePinned, readNoteTags } from './front-matter';
import { normalizeNote } from './note';
import { saveDelayMs } from './save-queue';
import { tagCustomizationKey } from './tag-customization.svelte';
import { MemoryStorage, noteText, workspaceHarness } from './testing/workspace-harness';
import type { Workspace } from './workspace.svelte';

const idA = '0190a000-0000-7000-8000-00000000000a';
const idB = '0190a000-0000-7000-8000-00000000000b';

// Note A: ten body lines, so that changes at the top and the bottom merge.
const linesA = ['# Alpha', '', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight'];
const textA = noteText(idA, ['work'], ...linesA);
const textB = noteText(idB, ['product/editor'], '# Beta', '', 'b body');

function seedTwo(disk: import('./testing/fake-native-store').FakeNativeStore) {
  disk.seed('Alpha', textA, { mtime: 2000 });
  disk.seed('Beta', textB, { mtime: 1000 });
}

const withLine = (text: string, from: string, to: string) => text.replace(`\n${from}`, `\n${to}`);
// Two of the harness's frames: an edit reaches the live list in the frame
// after the one that paints it.
const frameMs = 32;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 5, 1, 12, 0));
});
afterEach(() => vi.useRealTimers());

describe('typing reaches the disk through the queue', () => {
  it('writes nothing while typing continues and the text once 450 ms after the pause', async () => {
    const { store, primary, bridge, disk, wait } = await workspaceHarness({ seed: seedTwo });
    expect(store.panes.selectedNoteId).toBe(idA);
    for (const letter of 'Hey') {
      primary.type(letter);
      await wait(saveDelayMs - 10);
    }
    expect(bridge.callsOf('write_note_file')).toHaveLength(0);
    await wait(10);
    expect(bridge.callsOf('write_note_file')).toHaveLength(1);
    expect(noteBody(disk.text(idA)!)).toBe(`Hey${linesA.join('\n')}`);
    expect(store.library.pendingSaves.size).toBe(0);
  });

  it('retries a failing save every 450 ms and refuses to close until it is stored', async () => {
    const { store, primary, bridge, disk, wait } = await workspaceHarness({ seed: seedTwo });
    bridge.fail('write_note_file', 'Could not write note file: disk full');
    primary.type('X');
    await wait(saveDelayMs * 4);
    expect(bridge.callsOf('write_note_file')).toHaveLength(4);
    const closing = store.closeWindow();
    await wait();
    expect(await closing).toBe(false);
    expect(bridge.callsOf('plugin:window|destroy')).toHaveLength(0);
    expect(store.library.pendingSaves.has(idA)).toBe(true);

    disk.install(bridge);
    await wait(saveDelayMs);
    expect(noteBody(disk.text(idA)!).startsWith('X# Alpha')).toBe(true);
    const second = store.closeWindow();
    await wait();
    expect(await second).toBe(true);
    expect(bridge.callsOf('plugin:window|destroy')).toHaveLength(1);
  });

  it('writes a note made under a tag filter with that tag after its first keystroke, and never an untouched one', async () => {
    const { store, primary, disk, bridge, wait } = await workspaceHarness({ seed: seedTwo });
    store.selectTag(tagFilter('work'));
    await store.panes.createBlankNote();
    const made = store.panes.selectedNoteId;
    expect(primary.text).toBe('# ');
    expect(primary.selection.head).toBe(2);

    // Leaving it untouched drops it and writes nothing.
    store.panes.loadNoteFromSidebar(store.library.notes.find((note) => note.id === idA)!);
    await wait(saveDelayMs * 2);
    expect(store.library.notes.some((note) => note.id === made)).toBe(false);
    expect(bridge.callsOf('write_note_file')).toHaveLength(0);

    await store.panes.createBlankNote();
    const kept = store.panes.selectedNoteId;
    primary.type('P');
    await wait(saveDelayMs);
    expect(readNoteTags(disk.text(kept)!)).toEqual(['work']);
    expect(disk.text(kept)).toContain('tags: [work]');
    expect(store.library.filteredNotes.map((note) => note.id)).toContain(kept);
  });

  it("puts a typed edit in the lists after its frame, and in the lookups and the save queue at once", async () => {
    const { store, primary, wait } = await workspaceHarness({ seed: seedTwo });
    const listed = () => store.library.notes.find((note) => note.id === idA)!;
    primary.type('# Typed', { replace: true });
    expect(store.panes.selectedNote.title).toBe('Typed');
    expect(noteBody(store.library.pendingSaves.get(idA)!)).toBe('# Typed');
    expect(listed().title).toBe('Alpha');
    await wait(frameMs);
    expect(listed().title).toBe('Typed');
    expect(store.library.notesForFilter(tagFilter('work'))[0].title).toBe('Typed');
  });

  it('keeps a typed edit that waits for its frame when the live list changes first', async () => {
    const { store, primary } = await workspaceHarness({ seed: seedTwo });
    primary.type('# Typed', { replace: true });
    store.library.applyChangedNote(normalizeNote({ id: idB, title: 'Beta', excerpt: '', updatedAt: 3000, tags: [], content: withLine(textB, 'b body', 'from outside') }));
    const titles = new Map(store.library.notes.map((note) => [note.id, note.title]));
    expect(titles.get(idA)).toBe('Typed');
    expect(store.library.notes.find((note) => note.id === idB)!.content).toContain('from outside');
  });

  it('does not write an untouched new note on close', async () => {
    const { store, bridge, wait } = await workspaceHarness({ seed: seedTwo });
    await store.panes.createBlankNote();
    const closing = store.closeWindow();
    await wait();
    expect(await closing).toBe(true);
    expect(bridge.callsOf('write_note_file')).toHaveLength(0);
  });
});

describe('changes made outside the page', () => {
  it('replace the text of an idle open note and make it the sync base', async () => {
    const { store, primary, bridge, disk, wait } = await workspaceHarness({ seed: seedTwo });
    const outside = withLine(textA, 'two', 'TWO');
    disk.writeOutside(idA, outside);
    await wait();
    expect(primary.text).toBe(noteBody(outside));
    expect(bridge.callsOf('set_sync_base').at(-1)?.args).toEqual({ id: idA, content: outside });
    expect(store.library.notes.find((note) => note.id === idA)?.content).toBe(outside);
  });

  it('are merged by a pending save: both edits end on disk and in the editor', async () => {
    const { primary, disk, wait } = await workspaceHarness({ seed: seedTwo });
    primary.type('Z');
    primary.selection = { anchor: 4, head: 4 };
    disk.writeOutside(idA, withLine(textA, 'eight', 'EIGHT'));
    await wait();
    expect(primary.text.startsWith('Z# Alpha')).toBe(true);
    expect(primary.text).not.toContain('EIGHT');
    await wait(saveDelayMs);
    const stored = disk.text(idA)!;
    expect(stored).toContain('Z# Alpha');
    expect(stored).toContain('\nEIGHT');
    expect(primary.text).toBe(noteBody(stored));
    expect(primary.selection).toEqual({ anchor: 4, head: 4 });
  });

  it('that touch the same line leave the typed text in a conflict copy that the page lists', async () => {
    const { store, primary, disk, wait } = await workspaceHarness({ seed: seedTwo });
    primary.type('Mine ');
    disk.writeOutside(idA, withLine(textA, '# Alpha', '# Theirs'));
    await wait(saveDelayMs);
    await wait();
    expect(disk.text(idA)).toContain('# Theirs');
    const copy = disk.files().find((file) => file.stem.endsWith('(conflict)'))!;
    expect(copy.text).toContain('Mine # Alpha');
    expect(copy.text).toContain(`conflict_of: ${idA}`);
    const listed = store.library.notes.find((note) => note.content === copy.text);
    expect(listed?.conflictOf).toBe(idA);
    expect(store.library.conflictCopyLabel(listed!)?.text).toBe('Conflict copy of Theirs');
    // The typed words stay in view, in the copy that holds them.
    expect(store.panes.selectedNoteId).toBe(listed!.id);
    expect(primary.text).toBe(noteBody(copy.text));
  });

  it('that go into a conflict copy keep the pane on the words typed, with the note one tab away', async () => {
    const { store, primary, disk, wait } = await workspaceHarness({ seed: seedTwo });
    primary.type('Mine ');
    disk.writeOutside(idA, withLine(textA, '# Alpha', '# Theirs'));
    // Typed on while the save runs: the later words go on in the copy.
    const saving = wait(saveDelayMs);
    primary.type('more ');
    await saving;
    await wait(saveDelayMs);
    await wait();
    const copy = store.library.notes.find((note) => note.conflictOf === idA)!;
    expect(store.panes.selectedNoteId).toBe(copy.id);
    expect(primary.text).toBe('Mine more # Alpha\n\none\ntwo\nthree\nfour\nfive\nsix\nseven\neight');
    expect(primary.selection).toEqual({ anchor: 'Mine more '.length, head: 'Mine more '.length });
    expect(noteBody(disk.file(copy.id)!.text)).toBe(primary.text);
    expect(disk.text(idA)).toContain('# Theirs');
    expect(disk.text(idA)).not.toContain('Mine');
    expect(store.library.notes.find((note) => note.id === idA)!.content).toBe(disk.text(idA));
    // The tab strip holds the note and, active, the marked copy after it.
    const tabs = store.panes.editorTabsView;
    expect(tabs.map((tab) => [tab.noteId, tab.conflict])).toEqual([
      [idA, undefined],
      [copy.id, 'Conflict copy of Theirs']
    ]);
    expect(store.panes.activeTabId).toBe(tabs[1].id);
    store.panes.selectEditorTab(tabs[0].id);
    expect(primary.text).toBe(noteBody(disk.text(idA)!));
  });

  it('a synced-note report ignores the echo of the page\'s own save and applies any other text', async () => {
    const { store, primary, disk, wait } = await workspaceHarness({ seed: seedTwo });
    primary.type('E');
    await wait(saveDelayMs);
    const changes = primary.replacements + primary.updates;
    await store.library.handleSyncedNote(idA);
    expect(primary.replacements + primary.updates).toBe(changes);
    disk.seed(disk.file(idA)!.stem, withLine(disk.text(idA)!, 'two', 'TWO'), { syncBase: false });
    await store.library.handleSyncedNote(idA);
    expect(primary.text).toContain('TWO');
  });

  it('a note another program created counts as persisted and leaves the list when its file vanishes', async () => {
    const { store, disk, wait } = await workspaceHarness({ seed: seedTwo });
    const idC = '0190a000-0000-7000-8000-00000000000c';
    disk.writeOutside(idC, noteText(idC, [], '# Gamma'));
    expect(store.library.notes[0].id).toBe(idC);
    await store.panes.createBlankNote();
    const unsaved = store.panes.selectedNoteId;
    disk.removeOutside(idC);
    await wait();
    expect(store.library.notes.some((note) => note.id === idC)).toBe(false);
    expect(store.library.notes.some((note) => note.id === unsaved)).toBe(true);
  });
});

describe('mended save paths', () => {
  it('bring every pane showing the note up to date after a merged save', async () => {
    const { store, primary, connect, disk, wait } = await workspaceHarness({ seed: seedTwo });
    await store.panes.splitRight();
    const secondary = connect('secondary');
    store.panes.openNoteInSecondary(store.library.notes.find((note) => note.id === idA)!);
    primary.type('P');
    expect(secondary.text).toBe(primary.text);
    disk.writeOutside(idA, withLine(textA, 'eight', 'EIGHT'));
    await wait(saveDelayMs);
    expect(secondary.text).toContain('EIGHT');
    secondary.type('S');
    await wait(saveDelayMs);
    expect(disk.text(idA)).toContain('EIGHT');
    expect(disk.text(idA)).toContain('SP# Alpha');
  });

  it('never write a shown version over the note, neither after a merged save nor on export', async () => {
    const { store, primary, bridge, disk, wait } = await workspaceHarness({ seed: seedTwo });
    const held = bridge.hold('write_note_file');
    primary.type('New ');
    await wait(saveDelayMs);
    disk.writeOutside(idA, withLine(textA, 'eight', 'EIGHT'));
    const version = { id: 'v1', savedAt: 1, title: 'Old', excerpt: '', wordCount: 1, content: noteText(idA, [], '# Old version') };
    store.panes.showVersionInPane(version, 'primary');
    held.release();
    await wait(saveDelayMs * 3);
    expect(disk.text(idA)).toContain('New # Alpha');
    expect(disk.text(idA)).toContain('EIGHT');
    expect(disk.text(idA)).not.toContain('Old version');

    const writes = bridge.callsOf('write_note_file').length;
    await store.actions.exportNoteForPane('primary');
    expect(bridge.callsOf('write_note_file')).toHaveLength(writes);
    expect(bridge.callsOf('export_note')[0].args.content).toContain('# Old version');
    expect(disk.text(idA)).not.toContain('Old version');
  });

  it('never send two saves of one note at once, so the second merges', async () => {
    const { store, primary, bridge, disk, wait } = await workspaceHarness({ seed: seedTwo });
    const held = bridge.hold('write_note_file');
    primary.type('A');
    await wait(saveDelayMs);
    disk.writeOutside(idA, withLine(textA, 'eight', 'EIGHT'));
    primary.type('B');
    const flushed = store.library.flush();
    await wait();
    expect(bridge.callsOf('write_note_file')).toHaveLength(1);
    held.release();
    await wait(saveDelayMs * 3);
    await flushed;
    const stored = disk.text(idA)!;
    expect(stored).toContain('AB# Alpha');
    expect(stored).toContain('EIGHT');
    expect(store.library.pendingSaves.size).toBe(0);
  });

  it('keep an archived note out of the live list and drop text typed during the move', async () => {
    const { store, primary, bridge, disk, wait } = await workspaceHarness({ seed: seedTwo });
    const save = bridge.hold('write_note_file');
    primary.type('Before ');
    await wait(saveDelayMs);
    const move = bridge.hold('archive_note_file');
    const archiving = store.moves.archiveNoteForPane('primary');
    save.release();
    await move.arrived;
    primary.type('during ');
    await wait(saveDelayMs);
    move.release();
    await archiving;
    await wait(saveDelayMs * 2);
    expect(store.library.notes.some((note) => note.id === idA)).toBe(false);
    expect(store.library.archivedNotes[0].id).toBe(idA);
    expect(disk.file(idA)).toBeUndefined();
    expect(disk.file(idA, 'archived')?.text).toContain('Before # Alpha');
    expect(bridge.callsOf('write_note_file')).toHaveLength(1);
    expect(store.panes.selectedNoteId).toBe(idB);
  });

  it('write a deleted new note whose first save was under way, then move it', async () => {
    const { store, primary, bridge, disk, wait } = await workspaceHarness({ seed: seedTwo });
    await store.panes.createBlankNote();
    const made = store.panes.selectedNoteId;
    const save = bridge.hold('write_note_file');
    primary.type('Draft');
    await wait(saveDelayMs);
    const deleting = store.moves.deleteNoteForPane('primary');
    save.release();
    await deleting;
    await wait();
    expect(disk.file(made)).toBeUndefined();
    expect(disk.file(made, 'deleted')).toBeDefined();
    expect(store.library.notes.some((note) => note.id === made)).toBe(false);
  });

  it('keep the pin and the renamed tag when the user types while they are written', async () => {
    const { store, primary, bridge, disk, wait } = await workspaceHarness({ seed: seedTwo });
    const pin = bridge.hold('write_note_preserve_mtime');
    const pinning = store.actions.setNotePinned(idA, true);
    await pin.arrived;
    primary.type('Q');
    pin.release();
    await pinning;
    await wait(saveDelayMs);
    expect(readNotePinned(disk.text(idA)!)).toBe(true);
    expect(disk.text(idA)).toContain('Q# Alpha');

    const rename = bridge.hold('write_note_preserve_mtime');
    const renaming = store.actions.renameTagPath('work', 'job');
    await rename.arrived;
    primary.type('R');
    rename.release();
    await renaming;
    await wait(saveDelayMs);
    expect(readNoteTags(disk.text(idA)!)).toEqual(['job']);
    expect(disk.text(idA)).toContain('QR# Alpha');
    expect(readNotePinned(disk.text(idA)!)).toBe(true);
  });
});

describe('the sync base', () => {
  it('is not moved ahead of the disk by opening a note whose save is still waiting', async () => {
    const { store, primary, connect, disk, wait } = await workspaceHarness({ seed: seedTwo });
    await store.panes.splitRight();
    const secondary = connect('secondary');
    primary.type('P');
    store.panes.openNoteInSecondary(store.library.notes.find((note) => note.id === idB)!);
    secondary.type('S');
    store.panes.openNoteInPrimary(store.library.notes.find((note) => note.id === idB)!);
    await wait(saveDelayMs * 2);
    expect(disk.text(idA)).toContain('P# Alpha');
    expect(disk.text(idB)).toContain('S# Beta');
    expect(store.library.pendingSaves.size).toBe(0);
  });
});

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
    store.panes.openNoteInPrimary(store.library.notes.find((note) => note.id === idB)!);
    expect(store.library.notes.map((note) => note.id).sort()).toEqual([idA, idB]);
  });

  it('drops a note removed from disk once the pane leaves it untouched', async () => {
    const { store, disk, bridge, wait } = await workspaceHarness({ seed: seedTwo });
    disk.removeOutside(idA);
    await wait();
    expect(store.library.notes.map((note) => note.id).sort()).toEqual([idA, idB]);
    store.panes.openNoteInPrimary(store.library.notes.find((note) => note.id === idB)!);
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
    store.panes.openNoteInPrimary(store.library.notes.find((note) => note.id === idB)!);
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

describe('files that vanish from the folder', () => {
  it('are looked for once more after a look under way, however many vanish meanwhile', async () => {
    const idC = '0190a000-0000-7000-8000-00000000000c';
    const { store, bridge, disk, wait } = await workspaceHarness({
      seed: (disk) => {
        seedTwo(disk);
        disk.seed('Gamma', noteText(idC, [], '# Gamma', '', 'c body'), { mtime: 500 });
      }
    });
    // The pane shows a note that stays.
    store.panes.openNoteInPrimary(store.library.notes.find((note) => note.id === idC)!);
    const held = bridge.hold('reconcile_notes');
    disk.removeOutside(idA);
    await held.arrived;
    disk.removeOutside(idB);
    const settled = store.library.reconcileLiveNotes();
    held.release();
    await wait();
    await settled;
    expect(bridge.callsOf('reconcile_notes')).toHaveLength(2);
    expect(store.library.notes.map((note) => note.id)).toEqual([idC]);
  });
});

describe('first load', () => {
  it.each([
    ['fails', { fail: true }],
    ['answers no note at all', { fail: false }]
  ])('keeps the demonstration notes when the store %s', async (_, { fail }) => {
    const { store } = await workspaceHarness({
      before: (bridge) => {
        if (fail) bridge.fail('initialize_notes_store', 'Could not find a home directory for this user');
      }
    });
    expect(store.library.notes.map((note) => note.id)).toEqual(demoNotes.map((note) => note.id));
    expect(store.library.notesLoading).toBe(false);
  });

  it('replaces the lists and opens the newest note', async () => {
    const { store, primary, bridge } = await workspaceHarness({ seed: seedTwo });
    expect(store.library.notes.map((note) => note.id)).toEqual([idA, idB]);
    expect(primary.text).toBe(noteBody(textA));
    expect(bridge.callsOf('set_sync_base')[0].args).toEqual({ id: idA, content: textA });
  });

  it('waits for announced iCloud notes: the first replaces the demonstration notes, the last ends loading', async () => {
    const { store, disk } = await workspaceHarness({
      before: (bridge) => bridge.answer('initialize_notes_store', { notes: [], icloudPlaceholders: 2 })
    });
    expect(store.library.notesLoading).toBe(true);
    disk.writeOutside(idA, textA);
    expect(store.library.notes.map((note) => note.id)).toEqual([idA]);
    expect(store.panes.selectedNoteId).toBe(idA);
    expect(store.library.notesLoading).toBe(true);
    disk.writeOutside(idB, textB);
    expect(store.library.notesLoading).toBe(false);
  });
});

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

describe('edits across panes and todos', () => {
  it('typing in one pane updates the others showing the note, each cursor next to its characters', async () => {
    const { store, primary, connect } = await workspaceHarness({ seed: seedTwo });
    await store.panes.splitRight();
    const secondary = connect('secondary');
    store.panes.openNoteInSecondary(store.library.notes.find((note) => note.id === idA)!);
    secondary.selection = { anchor: 3, head: 3 };
    primary.type('Hi ');
    expect(secondary.text).toBe(primary.text);
    expect(secondary.selection).toEqual({ anchor: 6, head: 6 });
  });

  it('ticking a todo rewrites its line, updates the open editor and queues the note', async () => {
    const { store, primary, disk, wait } = await workspaceHarness({
      seed: (disk) => disk.seed('Tasks', noteText(idA, [], '# Tasks', '- [ ] first', '- [ ] second'))
    });
    const second = store.library.allTodos.find((todo) => todo.text === 'second')!;
    store.actions.toggleTodo(second, true);
    expect(primary.text).toBe('# Tasks\n- [ ] first\n- [X] second');
    store.actions.createTodo('- [ ] third', 'all');
    await wait(saveDelayMs);
    expect(noteBody(disk.text(idA)!)).toBe('# Tasks\n- [ ] first\n- [X] second\n- [ ] third');
  });
  it('ticking a todo in a note broken by carriage returns only touches its own line', async () => {
    const content = `---\nid: ${idA}\n---\n# Tasks\r- [ ] first\r- [ ] second\rafter`;
    const { store, primary } = await workspaceHarness({ seed: (disk) => disk.seed('Tasks', content) });
    const first = store.library.allTodos.find((todo) => todo.text === 'first')!;
    store.actions.toggleTodo(first, true);
    expect(store.library.notes.find((note) => note.id === idA)!.content.endsWith('# Tasks\r- [X] first\r- [ ] second\rafter')).toBe(true);
    // The editor holds line feeds only.
    expect(primary.text).toBe('# Tasks\n- [X] first\n- [ ] second\nafter');
  });
});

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

describe('tabs and splits', () => {
  it('switches and closes tabs, the last one never', async () => {
    const { store, primary } = await workspaceHarness({ seed: seedTwo });
    await store.panes.createEditorTab('primary');
    primary.type('New');
    const [first, second] = store.panes.editorTabs;
    store.panes.selectEditorTab(first.id);
    expect(store.panes.selectedNoteId).toBe(idA);
    expect(primary.text).toBe(noteBody(textA));
    store.panes.closeEditorTab(first.id);
    expect(store.panes.editorTabs).toEqual([second]);
    expect(store.panes.selectedNoteId).toBe(second.noteId);
    expect(primary.text).toBe('# New');
    store.panes.closeEditorTab(second.id);
    expect(store.panes.editorTabs).toEqual([second]);
  });

  it('nests splits up to six panes, numbers extra panes once, and limits ratios', async () => {
    const { store } = await workspaceHarness({ seed: seedTwo });
    for (let i = 0; i < 6; i++) await store.panes.splitRight();
    expect(store.panes.editorPaneCount).toBe(6);
    expect(store.panes.extraPanes.map((pane) => pane.id)).toEqual(['split-3', 'split-4', 'split-5', 'split-6']);
    await store.panes.closeSplit('split-6');
    await store.panes.splitDown();
    expect(store.panes.extraPanes.at(-1)?.id).toBe('split-7');
    store.panes.resizeSplitPane('', 0.95);
    store.panes.resizeSplitPane('second', 0.05);
    const root = store.panes.splitLayout;
    expect(root.type === 'split' && [root.ratio, root.second.type === 'split' && root.second.ratio]).toEqual([0.88, 0.12]);
  });
});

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
    expect(store.panes.editorTabs.map((tab) => tab.noteId)).toEqual([store.library.notes[0].id]);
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
    const extra = store.panes.extraPanes[0].id;
    connect(extra);
    store.panes.openNoteInExtraPane(extra, store.library.notes.find((note) => note.id === idB)!);
    await store.moves.deleteNoteFromSidebar(store.library.notes.find((note) => note.id === idB)!);
    expect(store.library.recentlyDeletedNotes.map((note) => note.id)).toEqual([idB]);
    const pane = store.panes.extraPanes[0];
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
    expect([store.moves.deletedEditDialogOpen, store.library.selectedTagId, store.panes.isViewingDeletedNote, primary.readOnly]).toEqual([false, 'all', false, false]);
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

function noteRecord(id: string, content: string) {
  return { id, title: '', excerpt: '', updatedAt: '9', tags: [], content };
}

describe('version history in the store', () => {
  it('a restored version reaches every pane showing the note; a copy opens as a new listed note', async () => {
    const { store, primary, connect, bridge, wait } = await workspaceHarness({ seed: seedTwo });
    await store.panes.splitRight();
    const secondary = connect('secondary');
    store.panes.openNoteInSecondary(store.library.notes.find((note) => note.id === idA)!);
    store.panes.setActiveEditorPane('primary');
    const old = noteText(idA, ['work'], '# Alpha', '', 'old text');
    bridge
      .answer('list_note_versions', [{ id: 'v1', savedAt: '5', title: 'Alpha', excerpt: 'old text', wordCount: 3 }])
      .answer('read_note_version', { id: 'v1', savedAt: '5', title: 'Alpha', excerpt: 'old text', wordCount: 3, content: old })
      .answer('restore_note_version', noteRecord(idA, old));
    await store.history.toggleHistory('primary');
    await store.history.loadVersion('v1');
    expect(store.panes.isViewingVersion).toBe(true);
    expect(primary.text).toBe(noteBody(old));
    expect(secondary.text).toBe(noteBody(textA));
    await store.history.restoreSelectedVersion();
    await wait();
    expect(store.panes.isViewingVersion).toBe(false);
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
    expect([store.panes.extraPanes, store.panes.activeEditorPane]).toEqual([[], 'primary']);
  });
});
