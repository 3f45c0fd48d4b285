// Every pane showing a note follows the text that reached the disk, a note
// that leaves the live list leaves every pane, and a flush point writes
// only what an editor changed.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { noteBody } from './front-matter';
import { saveDelayMs } from './save-queue';
import { extraPanes, type Harness, noteText, workspaceHarness } from './testing/workspace-harness';
import type { FakeNativeStore } from './testing/fake-native-store';

const idA = '0190a000-0000-7000-8000-00000000000a';
const idB = '0190a000-0000-7000-8000-00000000000b';
const textA = noteText(idA, [], '# Alpha', '', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight');
const textB = noteText(idB, [], '# Beta', '', 'b body');

function seedTwo(disk: FakeNativeStore) {
  disk.seed('Alpha', textA, { mtime: 2000 });
  disk.seed('Beta', textB, { mtime: 1000 });
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const noteOf = (h: Harness, id: string) => h.store.library.notes.find((note) => note.id === id)!;

// Three panes on note A: the primary, the secondary and one extra pane.
async function threePanesOnA() {
  const h = await workspaceHarness({ seed: seedTwo });
  await h.store.panes.splitRight();
  const secondary = h.connect('secondary');
  h.store.panes.open('secondary', noteOf(h, idA));
  await h.store.panes.splitDown();
  const pane = extraPanes(h.store)[0].id;
  const extra = h.connect(pane);
  h.store.panes.open(pane, noteOf(h, idA));
  await h.wait(saveDelayMs * 2);
  return { ...h, secondary, extra, pane };
}

describe('every pane showing a note takes the text that reached the disk', () => {
  it.each<[string, (h: Awaited<ReturnType<typeof threePanesOnA>>) => Promise<void>, string]>([
    [
      'a change made by another program',
      async (h) => {
        h.disk.writeOutside(idA, textA.replace('\nfour', '\nFOUR outside'));
        await h.wait();
      },
      'FOUR outside'
    ]
  ])('%s', async (_name, act, expected) => {
    const h = await threePanesOnA();
    await act(h);
    const stored = noteBody(h.disk.text(idA)!);
    expect(stored).toContain(expected);
    for (const editor of [h.primary, h.secondary, h.extra]) expect(editor.text).toBe(stored);
  });
});

describe('a save whose typed text went into a conflict copy', () => {
  it('moves every pane showing the note to the copy, with the typed text and a tab of the note', async () => {
    const h = await threePanesOnA();
    h.secondary.type(h.secondary.text.replace('\nfour', '\nfour typed'), { replace: true });
    h.disk.writeOutside(idA, textA.replace('\nfour', '\nfour outside'));
    await h.wait(saveDelayMs * 2);
    expect(noteBody(h.disk.text(idA)!)).toContain('four outside');
    const copy = h.store.library.notes.find((note) => note.conflictOf === idA)!;
    expect(noteBody(copy.content)).toContain('four typed');
    for (const editor of [h.primary, h.secondary, h.extra]) expect(editor.text).toBe(noteBody(copy.content));
    for (const pane of ['primary', 'secondary', h.pane]) expect(h.store.panes.paneNote(pane)?.id).toBe(copy.id);
    for (const tabs of [h.store.panes.primary.tabs, h.store.panes.pane('secondary')!.tabs, extraPanes(h.store)[0].tabs]) {
      expect(tabs.map((tab) => tab.noteId)).toEqual([idA, copy.id]);
    }
  });
});

describe('a note that leaves the live list', () => {
  it('leaves every pane: its tabs go, each pane shows a live note, a stale tab opens nothing', async () => {
    const h = await threePanesOnA();
    const { store } = h;
    await store.panes.createEditorTab('secondary');
    store.panes.open('secondary', noteOf(h, idB));
    const staleTab = store.panes.pane('secondary')!.activeTabId;
    store.panes.open('primary', noteOf(h, idB));
    await store.moves.archiveNoteForPane('primary');
    expect(store.library.archivedNotes.map((note) => note.id)).toEqual([idB]);
    const panes = [
      ['primary', store.panes.primary.tabs, store.panes.selectedNoteId],
      ['secondary', store.panes.pane('secondary')!.tabs, store.panes.pane('secondary')?.noteId],
      [h.pane, extraPanes(store)[0].tabs, extraPanes(store)[0].noteId]
    ] as const;
    for (const [pane, tabs, noteId] of panes) {
      expect(tabs.some((tab) => tab.noteId === idB), pane).toBe(false);
      expect(store.library.notes.some((note) => note.id === noteId), pane).toBe(true);
    }
    store.panes.selectEditorTab(staleTab, 'secondary');
    expect(store.panes.pane('secondary')?.noteId).not.toBe(idB);
    h.secondary.type('x');
    await h.wait(saveDelayMs);
    expect(h.bridge.callsOf('write_note_file').some((call) => call.args.id === idB)).toBe(false);
  });

  it('an action on a pane that is gone does nothing', async () => {
    const h = await threePanesOnA();
    await h.store.panes.closeSplit(h.pane);
    await h.wait(saveDelayMs);
    expect(h.store.panes.paneNote(h.pane)).toBeUndefined();
    const before = h.bridge.calls.length;
    const texts = h.store.library.notes.map((note) => note.content);
    await h.store.moves.archiveNoteForPane(h.pane);
    await h.store.moves.deleteNoteForPane(h.pane);
    await h.store.actions.togglePinNoteForPane(h.pane);
    await h.store.actions.exportNoteForPane(h.pane);
    await h.store.actions.printNoteForPane(h.pane);
    await h.store.actions.showNoteInFinderForPane(h.pane);
    h.store.actions.addTagToPane(h.pane, 'work');
    await h.wait(saveDelayMs);
    expect(h.bridge.calls.slice(before).map((call) => call.command)).toEqual([]);
    expect(h.store.library.notes.map((note) => note.content)).toEqual(texts);
  });
});

// Lets the fake timers run until `done` settles.
async function settled(h: Harness, done: Promise<unknown>) {
  await h.wait();
  await done;
}

describe('a flush point', () => {
  const points: [string, (h: Harness) => Promise<unknown>, string][] = [
    ['closing the window', (h) => h.store.closeWindow(), 'write_note_file'],
    ['the page hidden', (h) => h.store.editing.flushOpenEditors(), 'write_note_file'],
    ['the session about to end', (h) => h.store.storeEdits(), 'write_note_file'],
    ['export', (h) => h.store.actions.exportNoteForPane('primary'), 'export_note'],
    ['print', (h) => h.store.actions.printNoteForPane('primary'), 'print_note_pdf']
  ];

  it.each(points)('%s writes no note that no editor changed', async (_name, flush) => {
    const h = await workspaceHarness({ seed: seedTwo });
    await h.store.panes.splitRight();
    h.connect('secondary');
    h.store.panes.open('secondary', noteOf(h, idB));
    await h.wait(saveDelayMs * 2);
    await settled(h, flush(h));
    expect(h.bridge.callsOf('write_note_file')).toEqual([]);
    expect(h.disk.text(idA)).toBe(textA);
  });

  it.each(points)('%s writes the typed text once, and only its note', async (_name, flush, sent) => {
    const h = await workspaceHarness({ seed: seedTwo });
    await h.store.panes.splitRight();
    h.connect('secondary');
    h.store.panes.open('secondary', noteOf(h, idB));
    await h.wait(saveDelayMs * 2);
    h.primary.type('Typed ');
    await settled(h, flush(h));
    expect(h.bridge.callsOf('write_note_file').map((call) => call.args.id)).toEqual([idA]);
    expect(noteBody(h.disk.text(idA)!)).toBe(h.primary.text);
    if (sent !== 'write_note_file') expect(noteBody(String(h.bridge.callsOf(sent)[0].args.content))).toBe(h.primary.text);
  });
});
