import { EditorView } from '@codemirror/view';
import { flushSync } from 'svelte';
import { describe, expect, it, vi } from 'vitest';
import type { FakeBridge } from '$bridge/fake';
import { editorFontStacks, noteBody, settingsKeys } from '$model';
import { noteText } from '$model/testing/workspace-harness';
import { workspacePageHarness } from './testing/workspace-page';

const idA = '0190a000-0000-7000-8000-00000000000a';
const idB = '0190a000-0000-7000-8000-00000000000b';
const dark = '(prefers-color-scheme: dark)';

const harness = workspacePageHarness({ [dark]: false });

const wait = (ms = 0) => vi.advanceTimersByTimeAsync(ms);

async function boot(stored: Record<string, string> = {}, hold?: (bridge: FakeBridge) => void) {
  const { bridge, disk, storage, workspace } = await harness.mount((disk, bridge) => {
    disk.seed('Alpha', noteText(idA, [], '# Alpha', '', 'first'), { mtime: 2000 });
    disk.seed('Beta', noteText(idB, [], '# Beta'), { mtime: 1000 });
    hold?.(bridge);
  }, stored);
  const root = document.querySelector('main')!;
  const view = () => EditorView.findFromDOM(root.querySelector('.cm-editor') as HTMLElement)!;
  return { bridge, disk, storage, workspace, root, view };
}

function press(code: string, init: KeyboardEventInit = {}) {
  const key = code.slice(3).toLowerCase();
  const event = new KeyboardEvent('keydown', { key, code, bubbles: true, cancelable: true, ctrlKey: true, ...init });
  (document.activeElement ?? document.body).dispatchEvent(event);
  return event;
}

describe('mount', () => {
  it('shows the newest stored note in the primary editor once the store answered', async () => {
    const { root, view, workspace } = await boot();
    expect(workspace.library.notes.map((note) => note.id)).toEqual([idA, idB]);
    expect(view().state.doc.toString()).toBe('# Alpha\n\nfirst');
    expect(root.querySelector('.notes-loading')).toBeNull();
  });

  it('asks for the notes before its first render, so that the native side reads them meanwhile', async () => {
    let renderedAtCall: boolean | undefined;
    const { view } = await boot({}, (bridge) => {
      const invoke = bridge.invoke.bind(bridge);
      bridge.invoke = (command, args) => {
        if (command === 'initialize_notes_store') renderedAtCall = document.querySelector('main') !== null;
        return invoke(command, args);
      };
    });
    expect(renderedAtCall).toBe(false);
    expect(view().state.doc.toString()).toBe('# Alpha\n\nfirst');
  });

  it.each<[string, Record<string, string>, string, string]>([
    ['defaults', {}, 'theme-light', editorFontStacks.sans],
    ['stored dark theme and serif font', { [settingsKeys.theme]: 'dark', [settingsKeys.editorFontFamily]: 'serif' }, 'theme-dark', editorFontStacks.serif],
    ['values that are not allowed keep the defaults', { [settingsKeys.theme]: 'system', [settingsKeys.editorFontFamily]: 'Mono' }, 'theme-light', editorFontStacks.sans]
  ])('reads the settings: %s', async (_name, stored, themeClass, stack) => {
    const { root } = await boot(stored);
    expect(root.classList.contains(themeClass)).toBe(true);
    expect(root.style.getPropertyValue('--editor-font-family').trim()).toBe(stack);
  });

  it('follows the system scheme with the theme "auto", and a set theme over it', async () => {
    const { root, workspace } = await boot();
    harness.media.set(dark, true);
    flushSync();
    expect(root.className).toMatch(/\btheme-dark\b/);
    workspace.settings.theme.current = 'light';
    flushSync();
    expect(root.className).toMatch(/\btheme-light\b/);
    expect(root.className).not.toMatch(/\btheme-dark\b/);
  });

  it('focuses the primary editor on the frame after the first load, then marks the root ready', async () => {
    const { root, view } = await boot();
    await wait(20);
    flushSync();
    expect(document.activeElement).toBe(view().contentDOM);
    expect(root.dataset.ready).toBe('true');
  });

  it('leaves a focus placed while the notes loaded where it is', async () => {
    let held: ReturnType<FakeBridge['hold']> | undefined;
    const { root, view } = await boot({}, (bridge) => (held = bridge.hold('initialize_notes_store')));
    expect(root.dataset.ready).toBeUndefined();
    const field = document.createElement('input');
    document.body.append(field);
    field.focus();
    held!.release();
    await wait(20);
    flushSync();
    expect(view().state.doc.toString()).toBe('# Alpha\n\nfirst');
    expect(document.activeElement).toBe(field);
    expect(root.dataset.ready).toBe('true');
  });

  it('makes the primary pane active when its editor takes focus', async () => {
    const { view, workspace } = await boot();
    workspace.panes.setActiveEditorPane('secondary');
    view().contentDOM.focus();
    expect(workspace.panes.activeEditorPane).toBe('primary');
  });

  it('starts the editor in the stored editing mode', async () => {
    const { view } = await boot({ [settingsKeys.editorEditingMode]: 'rich' });
    const { richModeFacet } = await import('$editor');
    expect(view().state.facet(richModeFacet)).toBe(true);
  });
});

describe('window-wide keys', () => {
  it('runs a workspace shortcut on the active pane and prevents the default', async () => {
    const { bridge, disk } = await boot();
    const event = press('KeyA', { shiftKey: true });
    await wait();
    expect(event.defaultPrevented).toBe(true);
    expect(bridge.callsOf('archive_note_file').map((call) => call.args)).toEqual([{ id: idA }]);
    expect(disk.file(idA, 'archived')).toBeDefined();
  });

  it('saves a version and toggles the version history from their keys', async () => {
    const { bridge, workspace } = await boot();
    press('KeyS', { shiftKey: true });
    await wait();
    expect(bridge.callsOf('save_note_version').map((call) => (call.args as { id: string }).id)).toEqual([idA]);
    press('KeyH', { altKey: true });
    await wait();
    expect(workspace.history.historyOpen).toBe(true);
  });

  it('opens nothing natively for the palette shortcut and lets plain keys through', async () => {
    const { bridge } = await boot();
    const before = bridge.calls.length;
    expect(press('KeyK').defaultPrevented).toBe(true);
    expect(press('KeyK', { ctrlKey: false }).defaultPrevented).toBe(false);
    await wait();
    expect(bridge.calls.length).toBe(before);
  });
});

describe('saving at the edges of the page', () => {
  function type(view: EditorView, text: string) {
    view.dispatch({ changes: { from: view.state.doc.length, insert: text } });
  }

  it('teardown removes its listeners and starts one last save without the delay', async () => {
    const { bridge, disk, view } = await boot();
    type(view(), ' typed');
    harness.unmount();
    await wait();
    expect(noteBody(disk.text(idA)!)).toBe('# Alpha\n\nfirst typed');
    for (const event of ['solvane:note-changed', 'solvane:note-removed', 'open-settings', 'window:close-requested']) {
      expect(bridge.listenerCount(event), event).toBe(0);
    }
    press('KeyA', { shiftKey: true });
    await wait();
    expect(bridge.callsOf('archive_note_file')).toHaveLength(0);
  });

  it.each([
    ['the page being hidden', () => window.dispatchEvent(new Event('pagehide'))],
    [
      'the document becoming hidden',
      () => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        document.dispatchEvent(new Event('visibilitychange'));
        delete (document as { visibilityState?: unknown }).visibilityState;
      }
    ]
  ])('writes what was typed on %s', async (_name, hide) => {
    const { disk, view } = await boot();
    type(view(), '!');
    hide();
    await wait();
    expect(noteBody(disk.text(idA)!)).toBe('# Alpha\n\nfirst!');
  });

  it('closes the window on a close request only after the typed text is stored', async () => {
    const { bridge, disk, view } = await boot();
    type(view(), ' closing');
    bridge.fail('write_note_file', 'Could not write note file: No space left on device');
    bridge.emit('window:close-requested');
    await wait();
    expect(bridge.callsOf('plugin:window|destroy')).toHaveLength(0);
    disk.install(bridge);
    bridge.emit('window:close-requested');
    await wait();
    expect(noteBody(disk.text(idA)!)).toBe('# Alpha\n\nfirst closing');
    expect(bridge.callsOf('plugin:window|destroy')).toHaveLength(1);
  });
});

describe('what the window holds for the page', () => {
  function type(view: EditorView, text: string) {
    view.dispatch({ changes: { from: view.state.doc.length, insert: text }, selection: { anchor: view.state.doc.length + text.length } });
  }

  it('gets each typed text with the place, and nothing held once the close stored it', async () => {
    const { bridge, disk, view } = await boot();
    type(view(), ' held');
    await wait(50);
    const held = bridge.callsOf('hold_pending_edits').at(-1)!.args;
    expect(noteBody(String((held.texts as Record<string, string>)[idA]))).toBe('# Alpha\n\nfirst held');
    expect(held.place).toEqual({ id: idA, anchor: 19, head: 19 });
    bridge.emit('window:close-requested');
    await wait();
    expect(noteBody(disk.text(idA)!)).toBe('# Alpha\n\nfirst held');
    const calls = bridge.calls.map((call) => call.command);
    const destroyAt = calls.lastIndexOf('plugin:window|destroy');
    expect(destroyAt).toBeGreaterThan(0);
    const released = bridge.callsOf('hold_pending_edits').at(-1)!.args;
    expect(calls.lastIndexOf('hold_pending_edits')).toBeLessThan(destroyAt);
    expect(released.texts).toEqual({ [idA]: null });
  });

  it('a page loaded again after its process ended opens the note and cursor it was in and says so', async () => {
    history.replaceState(null, '', `/?restarted=1&note=${idB}&anchor=4&head=4`);
    try {
      const { root, view } = await boot();
      expect(view().state.doc.toString()).toBe('# Beta');
      expect(view().state.selection.main.head).toBe(4);
      await wait();
      expect(root.textContent).toContain('The page stopped and was loaded again');
    } finally {
      history.replaceState(null, '', '/');
    }
  });
});
