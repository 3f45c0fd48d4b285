import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { filterIds, tagFilter } from './filters';
import { noteText, workspaceHarness } from './testing/workspace-harness';

const idA = '0190a000-0000-7000-8000-00000000000a';
const idB = '0190a000-0000-7000-8000-00000000000b';

const seed = (disk: import('./testing/fake-native-store').FakeNativeStore) => {
  disk.seed('Alpha', noteText(idA, ['work'], '# Alpha', '', 'a'), { mtime: 2000 });
  disk.seed('Beta', noteText(idB, [], '# Beta', '', 'b'), { mtime: 1000 });
};

function pointer(type: string, clientX: number, button = 0): PointerEvent {
  const event = new MouseEvent(type, { clientX, clientY: 10, button, bubbles: true, cancelable: true });
  return event as PointerEvent;
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 5, 1, 12, 0));
});
afterEach(() => {
  document.body.className = '';
  vi.useRealTimers();
});

describe('sidebar widths', () => {
  it('restoring the default widths ends a resize, expands the sidebars and resizes the window', async () => {
    const { store, bridge, wait } = await workspaceHarness({ seed });
    store.chrome.startSidebarResize(pointer('pointerdown', 300), 'notes');
    window.dispatchEvent(pointer('pointermove', 400));
    store.chrome.toggleSidebars();
    bridge.emit('restore-default-sidebar-widths');
    await wait();
    window.dispatchEvent(pointer('pointermove', 100));
    expect([store.chrome.sidebarsCollapsed, store.chrome.tagColumnWidth, store.chrome.notesColumnWidth]).toEqual([false, 200, 248]);
    expect(bridge.callsOf('plugin:window|set_size').map((call) => call.args)).toEqual([{ width: 1320, height: 800 }]);
  });
});

describe('focus mode', () => {
  it.each<[string, boolean, 'shortcut' | 'top edge' | 'bottom edge', boolean]>([
    ['open sidebars, left by the shortcut', false, 'shortcut', false],
    ['collapsed sidebars, left by the shortcut', true, 'shortcut', true],
    ['open sidebars, left at the top edge', false, 'top edge', true],
    ['open sidebars, left at the bottom edge', false, 'bottom edge', true]
  ])('%s', async (_name, collapsed, leave, collapsedAfter) => {
    const { store } = await workspaceHarness({ seed });
    await store.panes.splitRight();
    store.chrome.sidebarsCollapsed = collapsed;
    store.chrome.toggleFocusMode();
    expect([store.chrome.focusMode, store.chrome.sidebarsCollapsed, store.chrome.titlebarActionsHidden, store.panes.pane('secondary')!.barsHidden]).toEqual([
      true,
      true,
      true,
      true
    ]);
    expect(store.chrome.topControlsHidden).toBe(true);
    store.chrome.focusModePointerMove(400, 800);
    expect(store.chrome.focusMode).toBe(true);
    if (leave === 'shortcut') store.chrome.toggleFocusMode();
    else store.chrome.focusModePointerMove(leave === 'top edge' ? 84 : 728, 800);
    expect([store.chrome.focusMode, store.chrome.sidebarsCollapsed, store.chrome.titlebarActionsHidden]).toEqual([false, collapsedAfter, false]);
  });

  it('focuses the active editor on the next frame; entering twice changes nothing', async () => {
    const { store, primary, wait } = await workspaceHarness({ seed });
    const focus = vi.fn();
    primary.focus = focus;
    store.chrome.enterFocusMode();
    store.chrome.enterFocusMode();
    expect(store.chrome.focusMode).toBe(true);
    await wait(20);
    expect(focus).toHaveBeenCalledTimes(1);
  });

  it('opening a note in the primary pane shows its title-bar actions while focus mode stays on', async () => {
    const { store } = await workspaceHarness({ seed });
    await store.panes.splitRight();
    store.panes.setActiveEditorPane('primary');
    store.chrome.toggleFocusMode();
    store.panes.loadNoteFromSidebar(store.library.notes[1]);
    expect([store.chrome.focusMode, store.chrome.titlebarActionsHidden, store.panes.pane('secondary')!.barsHidden]).toEqual([true, false, true]);
  });

  it('a further split pane follows the primary pane\'s title-bar actions, the second pane has its own', async () => {
    const { store } = await workspaceHarness({ seed });
    await store.panes.splitRight();
    store.chrome.toggleFocusMode();
    await store.panes.splitRight();
    const hidden = () => ['primary', 'secondary', 'split-3'].map((pane) => store.panes.pane(pane)!.barsHidden);
    expect(hidden()).toEqual([true, true, true]);
    store.panes.open('secondary', store.library.notes[1]);
    expect(hidden()).toEqual([true, false, true]);
    store.panes.open('split-3', store.library.notes[0]);
    expect(hidden()).toEqual([true, false, true]);
    store.panes.open('primary', store.library.notes[0]);
    expect(hidden()).toEqual([false, false, false]);
  });
});

describe('mobile panes', () => {
  it('filters show the notes pane and opening a note the editor pane', async () => {
    const { store, wait } = await workspaceHarness({ seed });
    store.chrome.isMobile = true;
    store.selectTag(tagFilter('work'));
    expect(store.chrome.mobilePane).toBe('notes');
    store.panes.loadNoteFromSidebar(store.library.notes[0]);
    expect(store.chrome.mobilePane).toBe('editor');
    store.chrome.selectTodos();
    expect(store.chrome.mobilePane).toBe('notes');
    store.selectTag(filterIds.all);
    void store.panes.createBlankNote();
    await wait();
    expect(store.chrome.mobilePane).toBe('editor');
  });
});
