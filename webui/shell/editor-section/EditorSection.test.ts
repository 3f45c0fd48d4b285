import { EditorView } from '@codemirror/view';
import { flushSync } from 'svelte';
import { describe, expect, it, vi } from 'vitest';
import { noteText } from '$model/testing/workspace-harness';
import { settle, workspacePageHarness } from '../testing/workspace-page';
import { noteActionItems } from './pane-view';

const idA = '0190a000-0000-7000-8000-00000000000a';
const idB = '0190a000-0000-7000-8000-00000000000b';

const harness = workspacePageHarness();

async function boot() {
  const { bridge, disk, workspace: store } = await harness.mount((disk) => {
    disk.seed('Alpha', noteText(idA, ['work/q1'], '# Alpha', '', 'one two one'), { mtime: 2000 });
    disk.seed('Beta', noteText(idB, ['home'], '# Beta'), { mtime: 1000 });
  });
  const section = document.querySelector('section.editor-shell') as HTMLElement;
  const $ = <T extends Element = HTMLElement>(selector: string) => section.querySelector(selector) as T | null;
  const $$ = (selector: string) => [...section.querySelectorAll<HTMLElement>(selector)];
  const byLabel = (label: string) => $(`[aria-label="${label}"]`);
  const stack = (label: string) => $(`[aria-label="${label}"]`)!;
  const view = (within: Element) => EditorView.findFromDOM(within.querySelector('.cm-editor') as HTMLElement)!;
  return { bridge, disk, store, section, $, $$, byLabel, stack, view };
}

function click(element: Element | null) {
  expect(element).not.toBeNull();
  (element as HTMLElement).click();
  flushSync();
}

function key(target: Element, key: string, init: KeyboardEventInit = {}) {
  target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));
  flushSync();
}

function type(input: HTMLInputElement, value: string) {
  input.value = value;
  input.dispatchEvent(new Event('input', { bubbles: true }));
  flushSync();
}

const labels = (store: Workspace, pane: string) => noteActionItems(store, pane).map((item) => item.label);

describe('note actions menu items', () => {
  it('offers the note rows for live notes and the split items by pane count', async () => {
    const { store } = await boot();
    expect(labels(store, 'primary')).toEqual([
      'Split Right',
      'Split Down',
      'Enter Focus Mode',
      'Version History',
      'Export...',
      'Print',
      'Stats',
      'Show in File Manager',
      'Pin to Top',
      'Archive Note',
      'Delete Note'
    ]);
    for (let i = 0; i < 5; i++) await store.panes.splitRight();
    expect(store.panes.editorPaneCount).toBe(6);
    const extra = noteActionItems(store, 'split-3');
    expect(extra.filter((item) => item.label.startsWith('Split')).every((item) => item.disabled)).toBe(true);
    expect(extra.map((item) => item.label)).toEqual([
      'Split Right',
      'Split Down',
      'Close Split',
      'Enter Focus Mode',
      'Export...',
      'Print',
      'Stats',
      'Show in File Manager'
    ]);
    expect(labels(store, 'secondary')).toContain('Archive Note');
  });

  it('offers only the restore rows for the primary pane on archived and deleted notes', async () => {
    const { store } = await boot();
    await store.moves.archiveNoteForPane('primary');
    store.panes.open('primary', store.library.archivedNotes[0]);
    expect(labels(store, 'primary').slice(-2)).toEqual(['Show in File Manager', 'Restore Note']);
    store.panes.open('primary', store.library.notes[0]);
    await store.moves.deleteNoteForPane('primary');
    store.panes.open('primary', store.library.recentlyDeletedNotes[0]);
    expect(labels(store, 'primary').slice(-2)).toEqual(['Restore Note', 'Permanently Delete Note']);
  });
});

describe('title bar, tabs and menus', () => {
  it('shows the tab bar only with two tabs, and the tab close button closes one', async () => {
    const { store, $, $$, byLabel } = await boot();
    expect($('.editor-tabs')).toBeNull();
    click(byLabel('New tab'));
    await settle();
    expect($$('.editor-tab-item')).toHaveLength(2);
    expect($('.editor-tab-item.active [role="tab"]')!.getAttribute('aria-selected')).toBe('true');
    // Back on the first tab, the untouched new note goes with its tab.
    click($$('.editor-tab')[0]);
    expect(store.panes.selectedNoteId).toBe(idA);
    await settle();
    expect($('.editor-tabs')).toBeNull();
    click(byLabel('New tab'));
    await settle();
    click(byLabel('Close Alpha'));
    expect($('.editor-tabs')).toBeNull();
    expect(store.panes.primary.tabs).toHaveLength(1);
    // The close button went with its tab: the pane's editor has the focus.
    await settle();
    expect(document.activeElement?.closest('.editor-pane-stack[data-pane="primary"] .cm-editor')).not.toBeNull();
  });

  it('opens the menu, runs an item after closing it, and closes on Escape and outside presses', async () => {
    const { store, $, byLabel } = await boot();
    const trigger = byLabel('Note actions')!;
    click(trigger);
    expect(trigger.getAttribute('aria-expanded')).toBe('true');
    key(document.body, 'Escape');
    expect($('.note-actions-menu')).toBeNull();
    click(trigger);
    document.body.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
    flushSync();
    expect($('.note-actions-menu')).toBeNull();
    click(trigger);
    const split = [...$('.note-actions-menu')!.querySelectorAll('button')].find((item) => item.textContent?.includes('Split Right'));
    expect(split!.querySelector('kbd')!.textContent).toBe('Ctrl+Alt+\\');
    expect(split!.querySelector('kbd')!.getAttribute('aria-label')).toBe('Control Alt Backslash');
    click(split!);
    expect($('.note-actions-menu')).toBeNull();
    await settle(20);
    expect(store.panes.splitOpen).toBe(true);
  });

  it('keeps tab and menu presses from reaching the title bar drag', async () => {
    const { store, $, byLabel } = await boot();
    const drag = vi.spyOn(store.chrome, 'startWindowDrag');
    click(byLabel('New tab'));
    await settle();
    $('.editor-tab')!.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button: 0 }));
    click(byLabel('Note actions'));
    $('.note-actions-item')!.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button: 0 }));
    expect(drag).not.toHaveBeenCalled();
    $('.editor-titlebar')!.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, button: 0 }));
    expect(drag).toHaveBeenCalledTimes(1);
  });
});

describe('splits', () => {
  it('shows a stack per pane with its own editor, keeps the primary editor across the layout change', async () => {
    const { store, $, $$, stack, view } = await boot();
    const primaryView = view(stack('Primary editor pane'));
    await store.panes.splitRight();
    await settle(20);
    expect($('.editor-titlebar')).toBeNull();
    expect($$('.editor-pane-stack').map((each) => each.getAttribute('aria-label'))).toEqual([
      'Primary editor pane',
      'Secondary editor pane'
    ]);
    expect(view(stack('Primary editor pane'))).toBe(primaryView);
    const secondary = view(stack('Secondary editor pane'));
    expect(secondary.state.doc.toString()).toBe('# ');
    expect(secondary.state.selection.main.head).toBe(2);
    expect($('.split-resize-handle')!.getAttribute('aria-label')).toBe('Resize split columns');

    await store.panes.splitDown();
    await settle(20);
    expect(stack('Split editor pane')).not.toBeNull();
    expect($$('.split-resize-handle').map((each) => each.getAttribute('aria-label')).sort()).toEqual([
      'Resize split columns',
      'Resize split rows'
    ]);
    await store.panes.closeSplit('split-3');
    await store.panes.closeSplit('secondary');
    await settle(20);
    expect($$('.cm-editor')).toHaveLength(1);
    expect(view(stack('Primary editor pane'))).toBe(primaryView);
  });

  it('makes a pane active on a press inside its stack', async () => {
    const { store, stack } = await boot();
    await store.panes.splitRight();
    await settle(20);
    stack('Primary editor pane').dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
    expect(store.panes.activeEditorPane).toBe('primary');
  });
});

describe('tag bar and picker', () => {
  it('adds a typed nested tag through the create row', async () => {
    const { store, $, byLabel } = await boot();
    expect(byLabel('Note tags')!.querySelector('.tag-chip')!.textContent).toContain('work/q1');
    click($('.tag-add'));
    const input = $<HTMLInputElement>('.tag-picker-input')!;
    expect(input.placeholder).toBe('Add or pick a tag…');
    type(input, '#Work/Q3');
    expect($('.tag-suggestion-create')!.textContent).toContain('#work / q3');
    key(input, 'Enter');
    expect(store.panes.selectedNote.tags).toEqual(['work/q1', 'work/q3']);
    expect($('.tag-picker-popover')).toBeNull();
  });

  it('wraps the highlight and edits a chip in place', async () => {
    const { store, $, $$, byLabel } = await boot();
    click(byLabel('Edit work/q1'));
    const input = $<HTMLInputElement>('.tag-picker-input')!;
    expect(input.value).toBe('work/q1');
    type(input, '');
    key(input, 'ArrowUp');
    const rows = $$('.tag-suggestion');
    expect(rows.at(-1)!.classList.contains('active')).toBe(true);
    type(input, 'home');
    key(input, 'Enter');
    expect(store.panes.selectedNote.tags).toEqual(['home']);
  });

  it('makes the bar read-only over an archived note', async () => {
    const { store, $, byLabel } = await boot();
    await store.moves.archiveNoteForPane('primary');
    store.panes.open('primary', store.library.archivedNotes[0]);
    flushSync();
    expect((byLabel('Edit work/q1') as HTMLButtonElement).disabled).toBe(true);
    expect($('.tag-add')).toBeNull();
    expect(byLabel('Remove work/q1')).toBeNull();
  });
});

describe('search bar', () => {
  it('opens on the store, replaces, and closes the replace row before the bar', async () => {
    const { store, $, byLabel, stack, view } = await boot();
    store.search.openNoteSearch('primary');
    flushSync();
    const input = byLabel('Search current note')!.querySelector('input')!;
    type(input, 'one');
    click(byLabel('Show replace'));
    const replace = $<HTMLInputElement>('[placeholder="Replace with..."]')!;
    type(replace, '1');
    key(replace, 'Enter', { ctrlKey: true });
    expect(view(stack('Primary editor pane')).state.doc.toString()).toBe('# Alpha\n\n1 two 1');
    key(replace, 'Escape');
    expect($('.note-search-bar.replace-open')).toBeNull();
    expect(byLabel('Search current note')).not.toBeNull();
    key(input, 'Escape');
    expect(byLabel('Search current note')).toBeNull();
    expect(store.panes.noteSearch('primary').open).toBe(false);
  });

  it('closes the whole bar on one Escape in the search input, and on Escape from the document', async () => {
    const { store, byLabel, stack } = await boot();
    const search = () => byLabel('Search current note');
    store.search.openNoteSearch('primary');
    flushSync();
    click(byLabel('Show replace'));
    key(search()!.querySelector('input')!, 'Escape');
    expect(search()).toBeNull();

    store.search.openNoteSearch('primary');
    flushSync();
    key(stack('Primary editor pane').querySelector('.cm-content')!, 'Escape');
    expect(search()).toBeNull();
    expect(store.panes.noteSearch('primary').open).toBe(false);
  });

  it('offers no replace toggle over an archived note', async () => {
    const { store, byLabel } = await boot();
    await store.moves.archiveNoteForPane('primary');
    store.panes.open('primary', store.library.archivedNotes[0]);
    store.search.openNoteSearch('primary');
    flushSync();
    expect(byLabel('Search current note')).not.toBeNull();
    expect(byLabel('Show replace')).toBeNull();
  });
});

describe('scroll boxes', () => {
  it('start another note at the top of its box, two frames after it opened', async () => {
    const { store, $ } = await boot();
    const box = $('.editor-single-scroller')!;
    box.scrollTop = 400;
    expect(box.scrollTop).toBe(400);
    store.panes.open('primary', store.library.notes[1]);
    await settle(16);
    expect(box.scrollTop).toBe(0);
    box.scrollTop = 300; // the editor's own measuring scrolled it again
    await settle(16);
    expect(box.scrollTop).toBe(0);
  });
});

describe('format bar', () => {
  it('formats the active editor without taking its focus, and opens the heading menu', async () => {
    const { $, byLabel, stack, view } = await boot();
    const editor = view(stack('Primary editor pane'));
    editor.dispatch({ selection: { anchor: 9, head: 12 } });
    const bold = byLabel('Bold')!;
    const press = new PointerEvent('pointerdown', { bubbles: true, cancelable: true });
    bold.dispatchEvent(press);
    expect(press.defaultPrevented).toBe(true);
    click(bold);
    expect(editor.state.doc.toString()).toBe('# Alpha\n\n**one** two one');
    click(byLabel('More formatting options'));
    click($('.format-bar-heading-trigger'));
    const items = [...$('.format-bar-heading-menu')!.querySelectorAll('button')];
    expect(items.map((item) => item.textContent?.replace(/\s+/g, ' ').trim())).toEqual(
      [1, 2, 3, 4, 5, 6].map((level) => `H${level} Header ${level}`)
    );
    click(items[1]);
    expect(editor.state.doc.line(3).text.startsWith('## ')).toBe(true);
    expect($('.format-bar-heading-menu')).toBeNull();
  });

  it('hides while the single pane shows a read-only note or the setting is off', async () => {
    const { store, $ } = await boot();
    expect($('.editor-format-bar')).not.toBeNull();
    store.settings.showFormatBar.current = false;
    flushSync();
    expect($('.editor-format-bar')).toBeNull();
    store.settings.showFormatBar.current = true;
    await store.moves.archiveNoteForPane('primary');
    store.panes.open('primary', store.library.archivedNotes[0]);
    flushSync();
    expect($('.editor-format-bar')).toBeNull();
  });
});
