import { flushSync, mount, unmount } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { noteText, workspaceHarness } from '$model/testing/workspace-harness';
import ConfirmDialog from './ConfirmDialog.svelte';
import PermanentDeleteDialog from './PermanentDeleteDialog.svelte';
import ReadOnlyEditDialog from './ReadOnlyEditDialog.svelte';

const live = '0190a000-0000-7000-8000-00000000000a';
const archived = '0190a000-0000-7000-8000-00000000000b';
const deleted = '0190a000-0000-7000-8000-00000000000c';

let mounted: ReturnType<typeof mount>[] = [];

beforeEach(() => vi.useFakeTimers());

afterEach(() => {
  for (const each of mounted) unmount(each);
  mounted = [];
  document.body.innerHTML = '';
  vi.useRealTimers();
});

const dialog = () => document.querySelector('[role="dialog"]');
const texts = (selector: string) => [...document.querySelectorAll(selector)].map((element) => element.textContent?.trim());

describe('ConfirmDialog', () => {
  function show(props: { open?: boolean; error?: string; danger?: boolean } = {}) {
    const onCancel = vi.fn();
    const onConfirm = vi.fn();
    mounted.push(
      mount(ConfirmDialog, {
        target: document.body,
        props: { open: true, title: 'Really?', message: 'It cannot be undone.', confirmLabel: 'Do it', onCancel, onConfirm, ...props }
      })
    );
    flushSync();
    return { onCancel, onConfirm };
  }

  it('is labelled by its heading and calls back from its two buttons and Escape', () => {
    const { onCancel, onConfirm } = show();
    const element = dialog()!;
    expect(element.getAttribute('aria-modal')).toBe('true');
    const heading = document.getElementById(element.getAttribute('aria-labelledby')!)!;
    expect(heading.textContent).toBe('Really?');
    expect(heading.id).toMatch(/^dialog-[0-9a-z]+$/);
    expect(texts('.dialog-message')).toEqual(['It cannot be undone.']);
    expect(document.querySelector('.dialog-error')).toBeNull();
    expect(texts('button')).toEqual(['Cancel', 'Do it']);
    expect(document.querySelector('.dialog-backdrop')?.getAttribute('role')).toBe('presentation');

    (document.querySelector('.dialog-backdrop') as HTMLElement).click();
    expect(onCancel).not.toHaveBeenCalled();
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true }));
    expect(onCancel).toHaveBeenCalledTimes(1);
    (document.querySelector('.dialog-confirm') as HTMLElement).click();
    expect(onConfirm).toHaveBeenCalledTimes(1);
    (document.querySelector('.dialog-cancel') as HTMLElement).click();
    expect(onCancel).toHaveBeenCalledTimes(2);
  });

  it('shows the error and the danger style when given, and nothing while closed', () => {
    show({ error: 'Could not delete note: Busy', danger: true });
    expect(texts('.dialog-error')).toEqual(['Could not delete note: Busy']);
    expect(document.querySelector('.dialog-confirm')?.classList.contains('danger')).toBe(true);
    document.body.innerHTML = '';
    show({ open: false });
    expect(document.body.querySelector('.dialog-backdrop')).toBeNull();
  });
});

describe('dialogs of read-only notes', () => {
  async function setup() {
    const harness = await workspaceHarness({
      seed: (disk) => {
        disk.seed('Live', noteText(live, [], '# Live'), { mtime: 3000 });
        disk.seed('Old', noteText(archived, [], '# Old'), { mtime: 2000, folder: 'archived' });
        disk.seed('Gone', noteText(deleted, [], '# Gone'), { mtime: 1000, folder: 'deleted' });
      }
    });
    const { moves, panes } = harness.store;
    mounted.push(
      mount(ReadOnlyEditDialog, {
        target: document.body,
        props: {
          moves,
          get archived() {
            return panes.primary.shows === 'archived';
          }
        }
      }),
      mount(PermanentDeleteDialog, { target: document.body, props: { moves } })
    );
    flushSync();
    const show = (id: string) => {
      const note = [...harness.store.library.archivedNotes, ...harness.store.library.recentlyDeletedNotes].find((each) => each.id === id)!;
      harness.store.panes.open('primary', note);
      flushSync();
    };
    const press = async (label: string) => {
      const button = [...document.querySelectorAll('button')].find((each) => each.textContent?.trim() === label) as HTMLElement;
      button.click();
      await harness.wait();
      flushSync();
    };
    return { ...harness, show, press };
  }

  it.each<[string, string, string]>([
    ['an archived note', archived, "Archived notes can't be edited."],
    ['a deleted note', deleted, "Deleted notes can't be edited."]
  ])('an edit attempt on %s offers to restore it', async (_name, id, title) => {
    const { store, show, press } = await setup();
    show(id);
    expect(store.moves.requestReadOnlyEdit()).toBe(true);
    flushSync();
    expect(texts('[role="dialog"] h2')).toEqual([title]);
    expect(texts('.dialog-message')).toEqual(['You will need to restore this note to edit.']);
    expect(texts('.dialog-confirm')).toEqual(['Restore']);
    expect(document.querySelector('.dialog-confirm')?.classList.contains('danger')).toBe(false);
    await press('Restore');
    expect(dialog()).toBeNull();
    expect(store.library.notes[0].id).toBe(id);
    expect(store.panes.primary.shows === 'archived' || store.panes.primary.shows === 'deleted').toBe(false);
  });

  it('keeps the restore dialog open with the error when the restore fails; Cancel clears it', async () => {
    const { store, bridge, show, press } = await setup();
    show(deleted);
    store.moves.requestReadOnlyEdit();
    flushSync();
    bridge.fail('restore_deleted_note', 'Could not restore note: No such file or directory');
    await press('Restore');
    expect(texts('.dialog-error')).toEqual(['Could not restore note: No such file or directory']);
    await press('Cancel');
    expect(dialog()).toBeNull();
    expect(store.moves.deletedEditError).toBe('');
  });

  it('deletes a deleted note for good after the confirmation, and shows a failure in the dialog', async () => {
    const { store, bridge, show, press } = await setup();
    show(deleted);
    bridge.fail('permanently_delete_deleted_note', 'Could not delete note: Device or resource busy');
    store.moves.requestPermanentDeleteSelectedNote();
    flushSync();
    expect(texts('[role="dialog"] h2')).toEqual(['Are you sure you want to permanently delete this note?']);
    expect(texts('.dialog-message')).toEqual(['This action is not reversible.']);
    expect(document.querySelector('.dialog-confirm')?.classList.contains('danger')).toBe(true);
    await press('Permanently Delete');
    expect(texts('.dialog-error')).toEqual(['Could not delete note: Device or resource busy']);

    bridge.answer('permanently_delete_deleted_note', null);
    await press('Permanently Delete');
    expect(dialog()).toBeNull();
    expect(store.library.recentlyDeletedNotes).toEqual([]);
    expect(store.panes.selectedNoteId).toBe(live);
  });

  it('does not open the permanent-delete dialog for an archived note', async () => {
    const { store, show } = await setup();
    show(archived);
    store.moves.requestPermanentDeleteSelectedNote();
    flushSync();
    expect(dialog()).toBeNull();
  });
});
