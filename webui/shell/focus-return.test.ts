import { flushSync } from 'svelte';
import { describe, expect, it } from 'vitest';
import { noteText } from '$model/testing/workspace-harness';
import { settle, workspacePageHarness } from './testing/workspace-page';

const idA = '0190a000-0000-7000-8000-00000000000a';

const harness = workspacePageHarness();

async function boot() {
  const mounted = await harness.mount((disk) => disk.seed('Alpha', noteText(idA, ['work'], '# Alpha', '', 'first')));
  const focusedPane = () => (document.activeElement?.closest('.cm-editor') ? document.activeElement.closest<HTMLElement>('.editor-pane-stack')?.dataset.pane : undefined);
  return { ...mounted, focusedPane };
}

function key(target: Element, key: string) {
  target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  flushSync();
}

describe('focus after the layers over the editor', () => {
  it('returns to the editor after a tag is added with the picker and Enter', async () => {
    const { workspace: store, focusedPane } = await boot();
    (document.querySelector('.tag-add') as HTMLElement).click();
    await settle(20);
    const input = document.querySelector<HTMLInputElement>('.tag-picker-input')!;
    expect(document.activeElement).toBe(input);
    input.value = 'home';
    input.dispatchEvent(new Event('input', { bubbles: true }));
    key(input, 'Enter');
    await settle(20);
    expect(store.panes.selectedNote.tags).toEqual(['work', 'home']);
    expect(focusedPane()).toBe('primary');
  });

  it('returns to the editor when the palette or a dialog closes', async () => {
    const { workspace: store, focusedPane } = await boot();
    store.chrome.openSettings();
    await settle(20);
    (document.activeElement as HTMLElement | null)?.blur();
    store.chrome.closeSettings();
    await settle(20);
    expect(focusedPane()).toBe('primary');
  });

  it('goes to the editor of a note just made or opened, whatever had it', async () => {
    const { workspace: store, focusedPane } = await boot();
    (document.activeElement as HTMLElement | null)?.blur();
    await store.panes.createBlankNote();
    await settle(20);
    expect(focusedPane()).toBe('primary');
    await store.panes.splitRight();
    await settle(20);
    const search = document.createElement('input');
    document.body.append(search);
    search.focus();
    store.panes.open('secondary', store.library.notes.find((note) => note.id === idA)!);
    await settle(20);
    expect(focusedPane()).toBe('secondary');
  });
});
