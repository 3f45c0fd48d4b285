// The store over the fake folder: typing reaches the disk through the save
// queue, outside changes meet pending saves, and the first load.

import { describe, expect, it } from 'vitest';
import { demoNotes } from './demo-notes';
import { tagFilter } from './filters';
import { noteBody, readNotePinned, readNoteTags } from './front-matter';
import { normalizeNote } from './note';
import { saveDelayMs } from './save-queue';
import { noteText, workspaceHarness } from './testing/workspace-harness';
import { idA, idB, linesA, textA, textB, seedTwo, withLine, frameMs, fakeClockEachTest } from './testing/store-fixtures';

fakeClockEachTest();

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

  it('hands a typed text to the window before a save sends it, so the window never holds an older one', async () => {
    const { store, primary, bridge, wait } = await workspaceHarness({ seed: seedTwo });
    primary.type('X');
    await wait(frameMs);
    // Typed and saved at once (the note is left), before the frame's hand-over.
    primary.type('Y');
    await store.library.flush(idA);
    const calls = bridge.calls.filter((call) => call.command === 'hold_pending_edits' || call.command === 'write_note_file');
    const write = calls.findIndex((call) => call.command === 'write_note_file');
    const held = calls.slice(0, write).findLast((call) => call.command === 'hold_pending_edits');
    expect(noteBody(String(calls[write]!.args!.content)).startsWith('XY# Alpha')).toBe(true);
    expect((held!.args!.texts as Record<string, string>)[idA]).toBe(calls[write]!.args!.content);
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

  it('stores for the end of the session without closing: answers false while a save fails, true once stored', async () => {
    const { store, primary, bridge, disk, wait } = await workspaceHarness({ seed: seedTwo });
    bridge.fail('write_note_file', 'Could not write note file: disk full');
    primary.type('X');
    const failing = store.storeEdits();
    await wait();
    expect(await failing).toBe(false);
    expect(store.library.pendingSaves.has(idA)).toBe(true);

    disk.install(bridge);
    primary.type('Y');
    const storing = store.storeEdits();
    await wait();
    expect(await storing).toBe(true);
    expect(noteBody(disk.text(idA)!).startsWith('XY# Alpha')).toBe(true);
    expect(store.library.pendingSaves.size).toBe(0);
    expect(bridge.callsOf('plugin:window|destroy')).toHaveLength(0);
    // The window keeps no text that is stored.
    expect(bridge.callsOf('hold_pending_edits').at(-1)?.args).toMatchObject({ texts: { [idA]: null } });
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
    const tabs = store.panes.tabViews('primary');
    expect(tabs.map((tab) => [tab.noteId, tab.conflict])).toEqual([
      [idA, undefined],
      [copy.id, 'Conflict copy of Theirs']
    ]);
    expect(store.panes.primary.activeTabId).toBe(tabs[1].id);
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
    store.panes.open('secondary', store.library.notes.find((note) => note.id === idA)!);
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
    store.panes.open('secondary', store.library.notes.find((note) => note.id === idB)!);
    secondary.type('S');
    store.panes.open('primary', store.library.notes.find((note) => note.id === idB)!);
    await wait(saveDelayMs * 2);
    expect(disk.text(idA)).toContain('P# Alpha');
    expect(disk.text(idB)).toContain('S# Beta');
    expect(store.library.pendingSaves.size).toBe(0);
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
    store.panes.open('primary', store.library.notes.find((note) => note.id === idC)!);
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
