import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { saveDelayMs } from './save-queue';
import { noteText, workspaceHarness, type Harness } from './testing/workspace-harness';

const idA = '0190a000-0000-7000-8000-00000000000a';
const idB = '0190a000-0000-7000-8000-00000000000b';

function seed(disk: import('./testing/fake-native-store').FakeNativeStore) {
  disk.seed('Alpha', noteText(idA, [], '# Alpha', '', 'a'), { mtime: 2000 });
  disk.seed('Beta', noteText(idB, [], '# Beta', '', 'b'), { mtime: 1000 });
}

// Types at the end of the primary editor's text, leaving the title as it is.
function typeAtEnd(h: Harness, text: string) {
  h.primary.selection = { anchor: h.primary.text.length, head: h.primary.text.length };
  h.primary.type(text);
}

const shown = (h: Harness) => h.store.notices.shown.map((notice) => notice.text);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('a save that keeps failing', () => {
  const error = 'Could not write note file: Is a directory (os error 21)';

  it('shows one lasting notice that names the note and the error until a save succeeds', async () => {
    const h = await workspaceHarness({ seed });
    h.bridge.fail('write_note_file', error);
    typeAtEnd(h, 'X');
    await h.wait(saveDelayMs * 3);
    expect(shown(h)).toEqual([`"Alpha" is not saved: ${error}. Saving it is tried again until it succeeds.`]);
    h.primary.type('# Renamed', { replace: true });
    await h.wait(saveDelayMs * 40);
    expect(shown(h)).toEqual([`"Renamed" is not saved: ${error}. Saving it is tried again until it succeeds.`]);

    h.disk.install(h.bridge);
    await h.wait(saveDelayMs);
    expect(h.disk.text(idA)).toContain('# Renamed');
    expect(shown(h)).toEqual([]);
  });

  it('keeps the window open on close and says why, until every save succeeded', async () => {
    const h = await workspaceHarness({ seed });
    h.bridge.fail('write_note_file', error);
    typeAtEnd(h, 'X');
    const closing = h.store.closeWindow();
    await h.wait();
    expect(await closing).toBe(false);
    expect(h.bridge.callsOf('plugin:window|destroy')).toEqual([]);
    expect(shown(h)).toEqual([
      `"Alpha" is not saved: ${error}. Saving it is tried again until it succeeds.`,
      'The window stays open while "Alpha" is not saved.'
    ]);
    // The reason stays while the cause does.
    await h.wait(saveDelayMs * 40);
    expect(shown(h)).toHaveLength(2);

    h.disk.install(h.bridge);
    await h.wait(saveDelayMs);
    expect(shown(h)).toEqual([]);
    const second = h.store.closeWindow();
    await h.wait();
    expect(await second).toBe(true);
  });

  it('counts the notes that keep the window open', async () => {
    const h = await workspaceHarness({ seed });
    h.bridge.fail('write_note_file', error);
    typeAtEnd(h, 'X');
    await h.wait(saveDelayMs);
    h.store.panes.open('primary', h.store.library.notes.find((note) => note.id === idB)!);
    typeAtEnd(h, 'Y');
    await h.wait(saveDelayMs);
    const closing = h.store.closeWindow();
    await h.wait();
    await closing;
    expect(shown(h).at(-1)).toBe('The window stays open while 2 notes are not saved.');
  });

  it('says why when closing the window itself fails', async () => {
    const h = await workspaceHarness({ seed });
    h.bridge.fail('plugin:window|destroy', 'The window is gone');
    const closing = h.store.closeWindow();
    await h.wait();
    expect(await closing).toBe(false);
    expect(shown(h)).toEqual(['The window stays open: The window is gone']);
  });
});

describe('a failed export, print, reveal or version save', () => {
  it.each<[string, string, string, (h: Harness) => Promise<unknown>]>([
    ['export', 'export_note', 'Could not export PDF: Permission denied (os error 13)', (h) => h.store.actions.exportNoteForPane('primary')],
    ['print without a printer', 'print_note_pdf', 'Could not send note to the print flow', (h) => h.store.actions.printNoteForPane('primary')],
    ['reveal', 'show_note_in_file_manager', 'Could not show note: No such file or directory', (h) => h.store.actions.showNoteInFinderForPane('primary')],
    ['version save with the panel closed', 'save_note_version', 'Could not save note version: No space left on device', (h) => h.store.history.saveCurrentVersion()]
  ])('%s shows its error text as a short notice', async (_name, command, error, run) => {
    const h = await workspaceHarness({ seed });
    h.bridge.fail(command, error);
    const done = run(h);
    await h.wait();
    await done;
    expect(h.store.notices.shown.map((notice) => [notice.text, notice.lasting])).toEqual([[error, false]]);
  });

  it('shows nothing for a cancelled export', async () => {
    const h = await workspaceHarness({ seed });
    h.bridge.answer('export_note', { exported: false, path: null, format: null });
    const done = h.store.actions.exportNoteForPane('primary');
    await h.wait();
    await done;
    expect(shown(h)).toEqual([]);
  });
});
