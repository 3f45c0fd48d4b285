import { afterEach, describe, expect, it, vi } from 'vitest';
import { windowCommands } from '$bridge';
import { FakeBridge } from '$bridge/fake';
import { NativeApi } from './native-bridge';
import { PageChrome, type ChromeParts } from './page-chrome.svelte';
import { newPane, primaryPaneId, secondPaneId, type Pane } from './pane';
import type { PaneId } from './split-layout';
import { FakeEditor } from './testing/fake-editor';

// The chrome alone over fake panes, editors and history and the fake
// bridge. Frames are run by the test.

function chromeAlone(options: { isMobile?: boolean } = {}) {
  const bridge = new FakeBridge();
  const frames: (() => void)[] = [];
  const panes = new Map<PaneId, Pane>(
    [primaryPaneId, secondPaneId, 'split-3'].map((id) => [id, newPane(id, 'note', '', `tab-${id}`, false)])
  );
  const editors = new Map<PaneId, FakeEditor>([...panes.keys()].map((id) => [id, new FakeEditor()]));
  const focused: PaneId[] = [];
  for (const [id, editor] of editors) editor.focus = () => focused.push(id);
  const barsHidden: boolean[] = [];
  const history = { historyOpen: false, toggleHistory: vi.fn(async (_pane: PaneId) => undefined) };
  const parts = {
    panes: {
      activeEditorPane: primaryPaneId as PaneId,
      pane: (id: PaneId) => panes.get(id),
      primaryBarsHidden: false,
      setBarsHidden(hidden: boolean) {
        this.primaryBarsHidden = hidden;
        barsHidden.push(hidden);
      }
    },
    editing: { editor: (pane: PaneId) => editors.get(pane) },
    history
  } satisfies ChromeParts;
  const native = new NativeApi({ bridge, isMobile: () => options.isMobile ?? false });
  const chrome = new PageChrome(parts, native, (callback) => frames.push(callback));
  return {
    bridge,
    chrome,
    parts,
    history,
    focused,
    barsHidden,
    runFrame: () => frames.splice(0).forEach((callback) => callback()),
    settle: () => new Promise<void>((resolve) => setTimeout(resolve, 0))
  };
}

function pointer(type: string, clientX: number, button = 0): PointerEvent {
  const event = new MouseEvent(type, { clientX, clientY: 10, button, bubbles: true, cancelable: true });
  return event as PointerEvent;
}

afterEach(() => {
  document.body.className = '';
  document.body.replaceChildren();
});

describe('views', () => {
  it.each<[string, (chrome: PageChrome) => void, string, string]>([
    ['a record type shows the collections and the notes pane', (chrome) => chrome.selectRecordType('book'), 'collections', 'notes'],
    ['the todos show the notes pane', (chrome) => chrome.selectTodos(), 'todos', 'notes'],
    ['the note editor is the notes view with the editor pane', (chrome) => chrome.showNoteEditor(), 'notes', 'editor']
  ])('%s', (_name, select, mode, pane) => {
    const { chrome } = chromeAlone();
    chrome.mobilePane = 'tags';
    chrome.workspaceMode = mode === 'notes' ? 'todos' : 'notes';
    select(chrome);
    expect([chrome.workspaceMode, chrome.mobilePane]).toEqual([mode, pane]);
  });

  it('keeps the chosen record type when another view is shown', () => {
    const { chrome } = chromeAlone();
    expect(chrome.selectedRecordType).toBe('all');
    chrome.selectRecordType('book');
    chrome.selectTodos();
    expect(chrome.selectedRecordType).toBe('book');
  });
});

describe('settings dialog and window', () => {
  it('opens and closes the settings dialog', () => {
    const { chrome } = chromeAlone();
    chrome.openSettings();
    expect(chrome.settingsOpen).toBe(true);
    chrome.closeSettings();
    expect(chrome.settingsOpen).toBe(false);
  });

  it('restoring the defaults ends a resize, shows both sidebars at their widths and sizes the window; a failed resize is not thrown', async () => {
    const { chrome, bridge } = chromeAlone();
    bridge.fail(windowCommands.setSize, 'no window');
    chrome.sidebarsCollapsed = true;
    chrome.tagColumnWidth = 130;
    chrome.startSidebarResize(pointer('pointerdown', 300), 'notes');
    window.dispatchEvent(pointer('pointermove', 400));
    await chrome.restoreDefaultSidebarWidths();
    window.dispatchEvent(pointer('pointermove', 100));
    expect([chrome.sidebarsCollapsed, chrome.tagColumnWidth, chrome.notesColumnWidth]).toEqual([false, 200, 248]);
    expect(bridge.callsOf(windowCommands.setSize).map((call) => call.args)).toEqual([{ width: 1320, height: 800 }]);
  });

  it('the mobile layout restores the widths without sizing a window', async () => {
    const { chrome, bridge } = chromeAlone({ isMobile: true });
    chrome.tagColumnWidth = 130;
    await chrome.restoreDefaultSidebarWidths();
    expect(chrome.tagColumnWidth).toBe(200);
    expect(bridge.callsOf(windowCommands.setSize)).toEqual([]);
  });

  it('the window follows the pointer for the primary button only; a failed drag is not thrown', async () => {
    const { chrome, bridge, settle } = chromeAlone();
    bridge.fail(windowCommands.startDragging, 'no window');
    const other = pointer('pointerdown', 10, 2);
    chrome.startWindowDrag(other);
    expect([bridge.callsOf(windowCommands.startDragging).length, other.defaultPrevented]).toEqual([0, false]);
    const primary = pointer('pointerdown', 10);
    chrome.startWindowDrag(primary);
    await settle();
    expect([bridge.callsOf(windowCommands.startDragging).length, primary.defaultPrevented]).toEqual([1, true]);
  });
});

describe('sidebar column resize', () => {
  it.each<[string, 'tags' | 'notes', number, number]>([
    ['tag column far left', 'tags', -500, 116],
    ['tag column far right', 'tags', 500, 240],
    ['tag column a little', 'tags', 30, 230],
    ['notes column far left', 'notes', -500, 190],
    ['notes column far right', 'notes', 900, 440]
  ])('%s', (_name, target, dx, width) => {
    const { chrome } = chromeAlone();
    chrome.startSidebarResize(pointer('pointerdown', 300), target);
    expect(document.body.classList.contains('is-resizing-sidebar')).toBe(true);
    window.dispatchEvent(pointer('pointermove', 300 + dx));
    expect(target === 'tags' ? chrome.tagColumnWidth : chrome.notesColumnWidth).toBe(width);
    window.dispatchEvent(pointer('pointerup', 300 + dx));
    expect(document.body.classList.contains('is-resizing-sidebar')).toBe(false);
    window.dispatchEvent(pointer('pointermove', 0));
    expect(target === 'tags' ? chrome.tagColumnWidth : chrome.notesColumnWidth).toBe(width);
  });

  it('ignores other buttons and ends with a toggle of the sidebars', () => {
    const { chrome } = chromeAlone();
    chrome.startSidebarResize(pointer('pointerdown', 300, 2), 'tags');
    expect(document.body.classList.contains('is-resizing-sidebar')).toBe(false);
    chrome.startSidebarResize(pointer('pointerdown', 300), 'tags');
    chrome.toggleSidebars();
    window.dispatchEvent(pointer('pointermove', 250));
    expect(chrome.tagColumnWidth).toBe(200);
    expect(chrome.sidebarsCollapsed).toBe(true);
    expect(document.body.classList.contains('is-resizing-sidebar')).toBe(false);
  });

  it('a second resize replaces the first: one release ends it, the first column stays put', () => {
    const { chrome } = chromeAlone();
    chrome.startSidebarResize(pointer('pointerdown', 300), 'tags');
    chrome.startSidebarResize(pointer('pointerdown', 300), 'notes');
    window.dispatchEvent(pointer('pointermove', 330));
    expect([chrome.tagColumnWidth, chrome.notesColumnWidth]).toEqual([200, 278]);
    window.dispatchEvent(pointer('pointerup', 330));
    window.dispatchEvent(pointer('pointermove', 360));
    expect(chrome.notesColumnWidth).toBe(278);
  });
});

describe('focus mode', () => {
  it.each<[string, boolean, number | 'shortcut', boolean]>([
    ['open sidebars, left by the shortcut', false, 'shortcut', false],
    ['collapsed sidebars, left by the shortcut', true, 'shortcut', true],
    ['open sidebars, left at the top edge', false, 84, true],
    ['open sidebars, left at the bottom edge', false, 728, true]
  ])('%s', (_name, collapsed, leave, collapsedAfter) => {
    const { chrome, barsHidden } = chromeAlone();
    chrome.sidebarsCollapsed = collapsed;
    chrome.toggleFocusMode();
    expect([chrome.focusMode, chrome.sidebarsCollapsed, chrome.titlebarActionsHidden, chrome.topControlsHidden]).toEqual([true, true, true, true]);
    if (leave === 'shortcut') chrome.toggleFocusMode();
    else chrome.focusModePointerMove(leave, 800);
    expect([chrome.focusMode, chrome.sidebarsCollapsed, chrome.titlebarActionsHidden]).toEqual([false, collapsedAfter, false]);
    expect(barsHidden).toEqual([true, false]);
  });

  it('the pointer away from both edges keeps focus mode', () => {
    const { chrome } = chromeAlone();
    chrome.toggleFocusMode();
    for (const y of [85, 400, 727]) chrome.focusModePointerMove(y, 800);
    expect(chrome.focusMode).toBe(true);
  });

  it('the pointer does nothing outside focus mode', () => {
    const { chrome, barsHidden } = chromeAlone();
    chrome.focusModePointerMove(0, 800);
    expect([chrome.focusMode, barsHidden]).toEqual([false, []]);
  });

  it.each<[string, PaneId, PaneId]>([
    ['the primary pane', primaryPaneId, primaryPaneId],
    ['the second pane when it is active', secondPaneId, secondPaneId],
    ['the primary pane when a light split pane is active', 'split-3', primaryPaneId]
  ])('the next frame focuses %s; entering twice changes nothing', (_name, active, focusedPane) => {
    const { chrome, parts, focused, barsHidden, runFrame } = chromeAlone();
    parts.panes.activeEditorPane = active;
    chrome.enterFocusMode();
    chrome.enterFocusMode();
    expect(focused).toEqual([]);
    runFrame();
    expect(focused).toEqual([focusedPane]);
    expect(barsHidden).toEqual([true]);
  });

  it('a resize in progress ends on entering', () => {
    const { chrome } = chromeAlone();
    chrome.startSidebarResize(pointer('pointerdown', 300), 'tags');
    chrome.toggleFocusMode();
    window.dispatchEvent(pointer('pointermove', 330));
    expect([chrome.tagColumnWidth, document.body.classList.contains('is-resizing-sidebar')]).toEqual([200, false]);
  });
});

describe('mobile panes', () => {
  it('back goes one pane to the left and stops at the tags pane; toggling the sidebars is back', () => {
    const { chrome } = chromeAlone();
    chrome.isMobile = true;
    chrome.toggleSidebars();
    expect([chrome.mobilePane, chrome.sidebarsCollapsed]).toEqual(['notes', false]);
    chrome.mobileBack();
    chrome.mobileBack();
    expect(chrome.mobilePane).toBe('tags');
  });

  it('back closes an open history panel of the active pane and stays on the pane', () => {
    const { chrome, parts, history } = chromeAlone();
    chrome.isMobile = true;
    parts.panes.activeEditorPane = secondPaneId;
    history.historyOpen = true;
    chrome.mobileBack();
    expect(history.toggleHistory.mock.calls).toEqual([[secondPaneId]]);
    expect(chrome.mobilePane).toBe('editor');
  });

  it('going back takes the focus from an editor, so that the keyboard closes', () => {
    const { chrome } = chromeAlone();
    chrome.isMobile = true;
    const editor = document.createElement('div');
    editor.className = 'cm-editor';
    const content = document.createElement('div');
    content.tabIndex = 0;
    editor.append(content);
    document.body.append(editor);
    content.focus();
    expect(document.activeElement).toBe(content);
    chrome.mobileNavigateBack();
    expect(document.activeElement).not.toBe(content);
  });

  it.each<[string, number, boolean, string]>([
    ['a completed drag goes one pane back', 0.5, true, 'notes'],
    ['an incomplete drag springs back', 0.5, false, 'editor'],
    ['the fraction is clamped', 3, true, 'notes']
  ])('%s', (_name, fraction, complete, pane) => {
    const { chrome } = chromeAlone();
    chrome.isMobile = true;
    expect(chrome.beginPaneDrag()).toBe(true);
    chrome.updatePaneDrag(fraction);
    expect(chrome.mobilePaneValue).toBe(2 - Math.min(1, fraction));
    chrome.endPaneDrag(complete);
    expect([chrome.paneDragging, chrome.mobilePane, chrome.mobilePaneValue]).toEqual([false, pane, pane === 'notes' ? 1 : 2]);
  });

  it('no drag starts on the desktop or in the tags pane', () => {
    const { chrome } = chromeAlone();
    expect(chrome.beginPaneDrag()).toBe(false);
    chrome.isMobile = true;
    chrome.mobilePane = 'tags';
    expect(chrome.beginPaneDrag()).toBe(false);
  });
});
