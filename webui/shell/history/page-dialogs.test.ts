// The workspace dialogs and the read-only guard as the page root hosts them.
import { EditorView } from '@codemirror/view';
import { describe, expect, it } from 'vitest';
import { settingsKeys } from '$model';
import { noteText } from '$model/testing/workspace-harness';
import { settle as wait, workspacePageHarness } from '../testing/workspace-page';

const live = '0190a000-0000-7000-8000-00000000000a';
const deleted = '0190a000-0000-7000-8000-00000000000c';
const deletedAt = Date.UTC(2026, 4, 17, 14, 5);

const harness = workspacePageHarness({ '(prefers-color-scheme: dark)': false });

async function boot() {
  const { bridge, storage, workspace } = await harness.mount((disk) => {
    disk.seed('Live', noteText(live, [], 'Hello, world'), { mtime: 3000 });
    disk.seed('Gone', noteText(deleted, [], '# Gone', 'text'), { mtime: deletedAt, folder: 'deleted' });
  });
  const view = () => EditorView.findFromDOM(document.querySelector('[aria-label="Primary editor pane"] .cm-editor') as HTMLElement)!;
  return { bridge, storage, workspace, view };
}

const dialogTitle = () => document.querySelector('[role="dialog"] h2')?.textContent ?? null;

describe('read-only notes in the page', () => {
  it('typing into a deleted note opens the restore dialog and leaves the text; arrows and shortcuts do not', async () => {
    const { workspace, view } = await boot();
    workspace.panes.loadNoteFromSidebar(workspace.library.recentlyDeletedNotes[0]);
    await wait();
    expect(document.querySelector('.read-only-bar .version-preview-label')?.textContent).toBe('Note deleted on May 17, 2:05 PM');
    const before = view().state.doc.toString();
    for (const init of [{ key: 'ArrowLeft' }, { key: 'c', ctrlKey: true }]) {
      view().contentDOM.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));
    }
    await wait();
    expect(dialogTitle()).toBeNull();
    const typed = new KeyboardEvent('keydown', { key: 'x', bubbles: true, cancelable: true });
    view().contentDOM.dispatchEvent(typed);
    await wait();
    expect(typed.defaultPrevented).toBe(true);
    expect(dialogTitle()).toBe("Deleted notes can't be edited.");
    expect(view().state.doc.toString()).toBe(before);

    (document.querySelector('.dialog-confirm') as HTMLElement).click();
    await wait();
    expect(dialogTitle()).toBeNull();
    expect(workspace.panes.selectedNoteId).toBe(deleted);
    expect(workspace.panes.primary.shows === 'deleted').toBe(false);
    const afterRestore = new KeyboardEvent('keydown', { key: 'x', bubbles: true, cancelable: true });
    view().contentDOM.dispatchEvent(afterRestore);
    expect(afterRestore.defaultPrevented).toBe(false);
  });
});

describe('settings and statistics in the page', () => {
  it('opens the settings from the menu event, stores a change at once and closes on Escape', async () => {
    const { bridge, storage } = await boot();
    bridge.emit('open-settings');
    await wait();
    expect(document.querySelector('.settings-modal')).not.toBeNull();
    const mode = document.querySelectorAll('.settings-modal select')[2] as HTMLSelectElement;
    mode.value = 'rich';
    mode.dispatchEvent(new Event('change', { bubbles: true }));
    await wait();
    expect(storage.getItem(settingsKeys.editorEditingMode)).toBe('rich');
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    await wait();
    expect(document.querySelector('.settings-modal')).toBeNull();
  });

  it('shows the statistics of the primary note, with its own time for both dates when the native side fails', async () => {
    const { bridge, workspace } = await boot();
    bridge.fail('note_stats', 'Could not read note metadata');
    await workspace.actions.openNoteStats('primary');
    await wait();
    expect([...document.querySelectorAll('.note-stats-tile')].map((tile) => tile.textContent?.replace(/\s+/g, ' ').trim())).toEqual([
      '2 Words',
      '12 Characters'
    ]);
    const format = (options: Intl.DateTimeFormatOptions) => new Intl.DateTimeFormat(undefined, options).format(3000);
    expect([...document.querySelectorAll('.note-stats-row dd')].map((cell) => cell.textContent)).toEqual([
      format({ year: 'numeric', month: 'long', day: 'numeric' }),
      format({ year: 'numeric', month: 'long', day: 'numeric', hour: '2-digit', minute: '2-digit' })
    ]);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', cancelable: true }));
    await wait();
    expect(document.querySelector('.note-stats-modal')).toBeNull();
    expect(workspace.actions.noteStatsOpen).toBe(false);
  });
});
