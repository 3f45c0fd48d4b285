import { afterEach, describe, expect, it, vi } from 'vitest';
import { holdFocus } from './focus-return.svelte';
import { listenForPaletteShortcut, listenForWorkspaceShortcuts, workspaceShortcutFor } from './global-shortcuts';

function key(code: string, init: KeyboardEventInit = {}): KeyboardEvent {
  const key = code.startsWith('Key') ? code.slice(3).toLowerCase() : code;
  return new KeyboardEvent('keydown', { key, code, bubbles: true, cancelable: true, ...init });
}

describe('workspaceShortcutFor', () => {
  it.each<[string, KeyboardEvent, string | null]>([
    ['Ctrl+N', key('KeyN', { ctrlKey: true }), 'new-note'],
    ['Cmd+N', key('KeyN', { metaKey: true }), 'new-note'],
    ['Ctrl+P prints', key('KeyP', { ctrlKey: true }), 'print-note'],
    ['Ctrl+Shift+P pins', key('KeyP', { ctrlKey: true, shiftKey: true }), 'pin-note'],
    ['Ctrl+Shift+S saves a version', key('KeyS', { ctrlKey: true, shiftKey: true }), 'save-version'],
    ['Ctrl+Option+S toggles the sidebar', key('KeyS', { ctrlKey: true, altKey: true }), 'toggle-sidebar'],
    ['Ctrl+Option+Backslash splits right', key('Backslash', { ctrlKey: true, altKey: true }), 'split-right'],
    ['Ctrl+Shift+Period toggles focus mode', key('Period', { ctrlKey: true, shiftKey: true }), 'focus-mode'],
    ['Ctrl+Comma opens the settings', key('Comma', { ctrlKey: true }), 'settings'],
    ['the physical key decides, whatever the layout', new KeyboardEvent('keydown', { key: 'ф', code: 'KeyF', ctrlKey: true }), 'search-note'],
    ['N without the command key', key('KeyN'), null],
    ['an editor shortcut (bold)', key('KeyB', { ctrlKey: true }), null],
    ['the palette shortcut is not a workspace shortcut', key('KeyK', { ctrlKey: true }), null]
  ])('%s', (_name, event, expected) => {
    expect(workspaceShortcutFor(event)).toBe(expected);
  });
});

describe('listeners', () => {
  const stops: (() => void)[] = [];
  afterEach(() => stops.splice(0).forEach((stop) => stop()));

  it('the workspace dispatcher runs first, prevents the default and lets the event go on', () => {
    const run = vi.fn();
    stops.push(listenForWorkspaceShortcuts(window, run));
    const target = document.body.appendChild(document.createElement('div'));
    const seenByTarget: [number, boolean][] = [];
    target.addEventListener('keydown', (event) => seenByTarget.push([run.mock.calls.length, event.defaultPrevented]));
    target.dispatchEvent(key('KeyA', { ctrlKey: true, shiftKey: true }));
    expect(run).toHaveBeenCalledWith('archive-note');
    expect(seenByTarget).toEqual([[1, true]]);
    target.remove();
  });

  it('leaves other keys alone and stops listening when removed', () => {
    const run = vi.fn();
    const stop = listenForWorkspaceShortcuts(window, run);
    const plain = key('KeyA');
    window.dispatchEvent(plain);
    expect(plain.defaultPrevented).toBe(false);
    stop();
    window.dispatchEvent(key('KeyN', { ctrlKey: true }));
    expect(run).not.toHaveBeenCalled();
  });

  it('runs no workspace shortcut while a dialog or the palette is open', () => {
    const run = vi.fn();
    stops.push(listenForWorkspaceShortcuts(window, run));
    const dialog = document.body.appendChild(document.createElement('div'));
    const release = holdFocus()(dialog);
    const archive = key('KeyA', { ctrlKey: true, shiftKey: true });
    dialog.dispatchEvent(archive);
    expect(run).not.toHaveBeenCalled();
    expect(archive.defaultPrevented).toBe(false);
    release();
    dialog.remove();
    window.dispatchEvent(key('KeyA', { ctrlKey: true, shiftKey: true }));
    expect(run).toHaveBeenCalledWith('archive-note');
  });

  it('the palette shortcut opens the palette and nothing else does', () => {
    const open = vi.fn();
    stops.push(listenForPaletteShortcut(window, open));
    const palette = key('KeyK', { metaKey: true });
    window.dispatchEvent(key('KeyK', { metaKey: true, shiftKey: true }));
    window.dispatchEvent(palette);
    expect(open).toHaveBeenCalledTimes(1);
    expect(palette.defaultPrevented).toBe(true);
  });
});
