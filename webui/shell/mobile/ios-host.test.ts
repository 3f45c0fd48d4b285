import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { noteText, workspaceHarness } from '$model/testing/workspace-harness';
import { chromeState, installIosHost, statsMessage } from './ios-host.svelte';

const idA = '0190a000-0000-7000-8000-00000000000a';
const win = window as unknown as Record<string, (arg?: string) => void>;

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

async function host(paletteOpen = false) {
  const harness = await workspaceHarness({
    seed: (disk) => disk.seed('Alpha', noteText(idA, [], '# Alpha', '', 'one two'), { mtime: 1000 })
  });
  harness.store.chrome.isMobile = harness.store.chrome.isIOS = true;
  const openPalette = vi.fn();
  const remove = installIosHost(harness.store, { isPaletteOpen: () => paletteOpen, openPalette });
  return { ...harness, openPalette, remove };
}

describe('window functions of the iOS host', () => {
  it('goes back, but the edge back not while the palette is open', async () => {
    const first = await host();
    win.__solvaneGlassBack();
    expect(first.store.chrome.mobilePane).toBe('notes');
    first.remove();
    const second = await host(true);
    win.__solvaneEdgeBack();
    expect(second.store.chrome.mobilePane).toBe('editor');
    second.remove();
  });

  it('runs note actions by name and ignores unknown ones', async () => {
    const { store, bridge, openPalette, remove, wait } = await host();
    const before = bridge.calls.length;
    win.__solvaneNoteAction('unknown');
    win.__solvaneNoteAction('toString');
    await wait();
    expect(bridge.calls.length).toBe(before);
    win.__solvaneNoteAction('search');
    win.__solvaneNoteAction('settings');
    expect(openPalette).toHaveBeenCalledTimes(1);
    expect(store.chrome.settingsOpen).toBe(true);
    win.__solvaneNoteAction('pin');
    await wait();
    expect(store.library.notes[0].pinned).toBe(true);
    remove();
    expect(win.__solvaneNoteAction).toBeUndefined();
  });

  it('reports the chrome state when it changes', async () => {
    const { store, bridge, remove, wait } = await host();
    await wait();
    const last = () => bridge.callsOf('plugin:glass-back|set_chrome').at(-1)?.args;
    expect(last()).toEqual({ pane: 'editor', backLabel: 'Back to notes list', restorable: false, pinned: false });
    store.chrome.mobileBack();
    await wait();
    expect(last()).toEqual({ pane: 'notes', backLabel: 'Back to tags', restorable: false, pinned: false });
    store.chrome.openSettings();
    expect(chromeState(store, false)).toEqual({ pane: 'none', backLabel: '', restorable: false, pinned: false });
    remove();
  });
});

describe('stats alert text', () => {
  it.each<[number, number, RegExp]>([
    [1, 1, /^1 word · 1 character\n\nCreated .+\nUpdated .+$/],
    [2, 10, /^2 words · 10 characters\n\n/]
  ])('%d words, %d characters', (words, characters, pattern) => {
    expect(statsMessage(words, characters, 0, 0)).toMatch(pattern);
  });
});
