import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeBridge } from '$bridge/fake';
import { noteBody } from './front-matter';
import type { LibraryChange } from './library-changes';
import { NativeApi } from './native-bridge';
import { normalizeNote, rebuiltNote, type PageNote } from './note';
import { NoteLibrary } from './note-library.svelte';
import { Notices } from './notices.svelte';
import { saveDelayMs } from './save-queue';
import { FakeNativeStore } from './testing/fake-native-store';
import { noteText } from './testing/workspace-harness';

// The library alone over the fake folder: no panes, no editors. Frames and
// key presses are run by the test.

const idA = '0190b000-0000-7000-8000-00000000000a';
const idB = '0190b000-0000-7000-8000-00000000000b';
const linesA = ['# Alpha', '', 'one', 'two', 'three', 'four', 'five', 'six'];
const textA = noteText(idA, ['work'], ...linesA);
const textB = noteText(idB, [], '# Beta', '', 'b body');

async function loadedLibrary() {
  const bridge = new FakeBridge();
  const disk = new FakeNativeStore().install(bridge);
  disk.seed('Alpha', textA, { mtime: 2000 });
  disk.seed('Beta', textB, { mtime: 1000 });
  const frames: (() => void)[] = [];
  let keyPress: () => void = () => undefined;
  const library = new NoteLibrary(new NativeApi({ bridge }), new Notices(), {
    frame: (callback) => frames.push(callback),
    input: (callback) => {
      keyPress = callback;
      return () => (keyPress = () => undefined);
    }
  });
  const changes: LibraryChange[] = [];
  library.listen((change) => changes.push(change));
  const wait = (ms = 0) => vi.advanceTimersByTimeAsync(ms).then(() => undefined);
  const loading = library.firstLoad();
  await wait();
  await loading;
  return {
    bridge,
    disk,
    library,
    changes,
    wait,
    pressKey: () => keyPress(),
    runFrame: () => frames.splice(0).forEach((callback) => callback()),
    // The live note with `body` as its body, as an editor's edit makes it.
    edited: (id: string, body: string) => {
      const note = library.liveNote(id)!;
      return rebuiltNote(note, library.textWithBody(note, body));
    }
  };
}

const listed = (library: NoteLibrary, id: string) => library.notes.find((note) => note.id === id);
const outside = (id: string, text: string): PageNote => normalizeNote({ id, title: '', excerpt: '', updatedAt: 5000, tags: [], content: text });

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the note library alone', () => {
  it('announces the newest note to open after the first load', async () => {
    const { changes } = await loadedLibrary();
    expect(changes).toEqual([{ type: 'loaded', open: expect.objectContaining({ id: idA }) }]);
  });

  it('puts a typed edit in the lists at the next key press, or two frames after it was made', async () => {
    const { library, edited, pressKey, runFrame } = await loadedLibrary();
    library.putEdited(edited(idA, '# Typed'));
    expect(library.liveNote(idA)!.title).toBe('Typed');
    expect(listed(library, idA)!.title).toBe('Alpha');
    pressKey();
    expect(listed(library, idA)!.title).toBe('Typed');

    library.putEdited(edited(idA, '# Typed on'));
    runFrame();
    expect(listed(library, idA)!.title).toBe('Typed');
    runFrame();
    expect(listed(library, idA)!.title).toBe('Typed on');
  });

  it('announces an outside change as a replacement only while no save of the note waits', async () => {
    const { library, changes } = await loadedLibrary();
    const before = library.liveNote(idA);
    changes.length = 0;
    library.applyChangedNote(outside(idA, textA.replace('\none', '\nONE')));
    expect(changes).toEqual([
      { type: 'replaced', reason: 'outside', note: expect.objectContaining({ id: idA }), previous: before },
      { type: 'dropped', next: expect.objectContaining({ id: idA }) }
    ]);

    changes.length = 0;
    const typed = library.textWithBody(library.liveNote(idA)!, '# Typed');
    library.scheduleSave(idA, typed);
    library.applyChangedNote(outside(idA, textA.replace('\ntwo', '\nTWO')));
    expect(changes.map((change) => change.type)).toEqual(['dropped']);
    expect(noteBody(library.liveNote(idA)!.content)).toBe('# Typed');
  });

  it('keeps a note gone from disk while a listener keeps it open, as a note not stored yet', async () => {
    const { library, disk, changes } = await loadedLibrary();
    library.listen((change) => {
      if (change.type === 'goneFromDisk') library.keepOpen(idA);
    });
    disk.removeOutside(idA);
    disk.removeOutside(idB);
    changes.length = 0;
    await library.reconcileLiveNotes();
    expect(changes[0]).toEqual({ type: 'goneFromDisk', notes: [expect.objectContaining({ id: idA }), expect.objectContaining({ id: idB })] });
    expect(library.notes.map((note) => note.id)).toEqual([idA]);
    expect(library.isPersisted(idA)).toBe(false);
    expect(library.isUntouchedRemovedNote(idA)).toBe(true);
  });

  it.each([
    ['nothing was typed since: the merged text stays the merge base', 'never'],
    ['a listener hands on a text typed since: the sent text becomes the merge base', 'after'],
    ['a text typed while the answer is looked at: the sent text becomes the merge base', 'during']
  ] as const)('announces a save answered with a merged text; %s', async (_, typed) => {
    const { library, bridge, disk, changes, wait } = await loadedLibrary();
    // Another program changed the file without the watcher seeing it.
    disk.seed('Alpha', textA.replace('\nsix', '\nSIX'), { syncBase: false });
    const sent = library.textWithBody(library.liveNote(idA)!, linesA.join('\n').replace('one', 'ONE'));
    const later = library.textWithBody(library.liveNote(idA)!, linesA.join('\n').replace('one', 'ONE!'));
    const typedOn = typed !== 'never';
    // The editor that shows the text typed since hands it on again.
    library.listen((change) => {
      if (typedOn && change.type === 'replaced' && change.reason === 'stored') library.scheduleSave(idA, later);
    });
    // The merged answer makes the library look for a conflict copy; a key
    // comes in meanwhile.
    const held = typed === 'during' ? bridge.hold('reconcile_notes') : undefined;
    library.scheduleSave(idA, sent);
    if (held) {
      await wait(saveDelayMs);
      await held.arrived;
      library.scheduleSave(idA, later);
      held.release();
    }
    await wait(saveDelayMs);
    const stored = changes.find((change) => change.type === 'replaced' && change.reason === 'stored');
    expect(stored).toMatchObject({ sent, note: { id: idA } });
    expect(disk.text(idA)).toContain('\nSIX');
    if (typed === 'during') {
      // The text typed meanwhile merged against the sent text: the other
      // program's change stays.
      expect(disk.text(idA)).toContain('\nONE!\n');
      return;
    }
    expect(disk.text(idA)).toContain('\nONE\n');
    expect(disk.syncBase(idA)).toBe(typedOn ? sent : disk.text(idA));
    expect(library.hasPendingSave(idA)).toBe(typedOn);
  });

  it('moves a note to Recently Deleted after writing its pending save, and leaves the lists alone when the move fails', async () => {
    const { library, bridge, disk } = await loadedLibrary();
    library.scheduleSave(idB, library.textWithBody(library.liveNote(idB)!, '# Beta\n\nlast words'));
    bridge.fail('archive_note_file', 'Could not archive note: disk full');
    expect(await library.moveTo(idB, 'archived')).toBe(false);
    expect(library.isLive(idB)).toBe(true);
    expect(library.archivedNotes).toEqual([]);

    expect(await library.moveTo(idB, 'deleted')).toBe(true);
    expect(library.isLive(idB)).toBe(false);
    expect(library.recentlyDeletedNotes.map((note) => noteBody(note.content))).toEqual(['# Beta\n\nlast words']);
    expect(disk.file(idB, 'deleted')).toBeDefined();

    const restored = await library.restoreFrom('deleted', idB);
    expect(library.notes[0]).toBe(restored);
    expect(library.recentlyDeletedNotes).toEqual([]);
  });

  it('answers which list holds a note, and each list newest first, as notes move between the lists', async () => {
    const { library } = await loadedLibrary();
    const where = () => [idA, idB, 'missing'].map((id) => [library.isLive(id), library.storedListOf(id), library.findNote(id)?.id]);
    expect(where()).toEqual([[true, undefined, idA], [true, undefined, idB], [false, undefined, undefined]]);
    expect(await library.moveTo(idB, 'archived')).toBe(true);
    expect(await library.moveTo(idA, 'deleted')).toBe(true);
    expect(where()).toEqual([[false, 'deleted', idA], [false, 'archived', idB], [false, undefined, undefined]]);
    expect(library.storedNote('archived', idA)).toBeUndefined();
    expect(library.notesForFilter('__archived').map((note) => note.id)).toEqual([idB]);
    await library.restoreFrom('deleted', idA);
    expect(where()).toEqual([[true, undefined, idA], [false, 'archived', idB], [false, undefined, undefined]]);
    expect(library.notesForFilter('__recently_deleted')).toEqual([]);
  });

  it('gives a text typed during a front-matter write the same change, and announces the answer', async () => {
    const { library, bridge, changes, wait } = await loadedLibrary();
    const held = bridge.hold('write_note_preserve_mtime');
    const pin = (text: string) => text.replace('---\n', '---\npinned: true\n');
    const rewriting = library.rewriteFrontMatter(idA, (note) => pin(note.content), pin);
    await wait();
    library.scheduleSave(idA, library.textWithBody(library.liveNote(idA)!, '# Typed meanwhile'));
    held.release();
    await rewriting;
    expect(library.pendingSaves.get(idA)).toContain('pinned: true');
    expect(noteBody(library.pendingSaves.get(idA)!)).toBe('# Typed meanwhile');
    expect(changes.at(-1)).toMatchObject({ type: 'replaced', reason: 'frontMatter', note: { id: idA } });
  });
});
