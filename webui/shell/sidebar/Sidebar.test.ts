import { flushSync, mount, unmount } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { filterIds, tagFilter } from '$model';
import { noteText, workspaceHarness, type Harness } from '$model/testing/workspace-harness';
import Sidebar from './Sidebar.svelte';

const idA = '0190a000-0000-7000-8000-00000000000a';
const idB = '0190a000-0000-7000-8000-00000000000b';
const idC = '0190a000-0000-7000-8000-00000000000c';

let component: ReturnType<typeof mount> | undefined;
const opened = { palette: 0, shortcuts: 0 };

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 5, 1, 12, 0));
  opened.palette = opened.shortcuts = 0;
});
afterEach(() => {
  if (component) unmount(component);
  component = undefined;
  document.body.innerHTML = '';
  vi.useRealTimers();
});

async function render(withDeleted = false, more: (disk: Harness['disk']) => void = () => undefined) {
  const harness = await workspaceHarness({
    seed: (disk) => {
      more(disk);
      disk.seed('Alpha', noteText(idA, ['work/a/b/c/d'], '# Alpha', '', 'first', '', ':::quote', 'text: hi', ':::'), {
        mtime: Date.now() - 1000
      });
      disk.seed('Beta', noteText(idB, ['home'], '# Beta', '', 'second', '- [ ] a task'), { mtime: Date.now() - 2000 });
      if (withDeleted) disk.seed('Gone', noteText(idC, [], '# Gone'), { folder: 'deleted', mtime: 500 });
    }
  });
  component = mount(Sidebar, {
    target: document.body,
    props: { store: harness.store, onopenpalette: () => opened.palette++, onopenshortcuts: () => opened.shortcuts++ }
  });
  flushSync();
  return harness;
}

const buttons = (selector: string) => [...document.querySelectorAll<HTMLElement>(selector)];
const text = (element: Element) => element.textContent!.replace(/\s+/g, ' ').trim();
const button = (label: string) => buttons('button').find((each) => each.getAttribute('aria-label') === label || text(each).startsWith(label))!;

function click(element: Element, init: MouseEventInit = {}) {
  element.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, ...init }));
  flushSync();
}

describe('tag column', () => {
  it('shows the fixed filters with counts, the tags to depth 3 and the collections', async () => {
    await render();
    expect(buttons('.tag-column .tag-button').map(text)).toEqual([
      'All Notes 2',
      'All Todos 1',
      'All Collections 1',
      'Home 1',
      'Work 1',
      'A 1',
      'B 1',
      'C 1',
      'Quotes 1'
    ]);
    expect(buttons('.tag-button.child').map((each) => each.style.getPropertyValue('--tag-depth'))).toEqual(['1', '2', '3']);
  });

  it('offers Recently Deleted only while it holds notes, and selects filters by mode', async () => {
    const { store } = await render(true);
    click(button('Recently Deleted'));
    expect(store.library.selectedTagId).toBe(filterIds.recentlyDeleted);
    expect(button('Recently Deleted').classList.contains('active')).toBe(true);
    expect(document.querySelector('.notes-column-hint')!.textContent).toBe(
      'Recently deleted notes stay for 30 days before they are automatically permanently deleted.'
    );
    expect(document.querySelector('.note-swipe-actions')).toBeNull();
    click(button('All Todos'));
    expect(store.chrome.workspaceMode).toBe('todos');
    expect(document.querySelector('.notes-column')).toBeNull();
    expect(document.querySelector('[aria-label="Resize notes column"]')).toBeNull();
    click(button('Quotes'));
    expect([store.chrome.workspaceMode, store.chrome.selectedRecordType]).toEqual(['collections', 'quote']);
    click(button('Work'));
    expect([store.chrome.workspaceMode, store.library.selectedTagId]).toEqual(['notes', tagFilter('work')]);
    expect(button('Work').classList.contains('active')).toBe(true);
    expect(buttons('.note-title').map(text)).toEqual(['Alpha']);
  });

  it('hands the shortcuts and the palette buttons to the page', async () => {
    await render();
    click(button('Keyboard shortcuts'));
    click(button('Search notes and commands'));
    expect(opened).toEqual({ palette: 1, shortcuts: 1 });
  });
});

describe('note list', () => {
  it('lists the notes with the active one marked, opens a clicked note and makes a new one', async () => {
    const { store, wait } = await render();
    expect(text(document.querySelector('.note-group-label')!)).toBe('Today');
    expect(buttons('.note-button.active').map((each) => text(each.querySelector('.note-title')!))).toEqual(['Alpha']);
    click(buttons('.note-button')[1]);
    expect(store.panes.selectedNoteId).toBe(idB);
    click(button('New note'));
    await wait();
    flushSync();
    expect(store.library.notes.length).toBe(3);
  });

  it('runs the swipe actions on the row note without opening it', async () => {
    const { store, bridge, wait } = await render();
    // The actions are made once a swipe opens the row.
    const swipeOpen = (title: string) => {
      const row = buttons('.note-swipe-row').find((each) => each.querySelector('.note-title')?.textContent === title)!;
      expect(row.querySelector('.note-swipe-actions')).toBeNull();
      row.dispatchEvent(new WheelEvent('wheel', { deltaX: 100, deltaY: 0, bubbles: true, cancelable: true }));
      vi.advanceTimersByTime(120);
      flushSync();
    };
    swipeOpen('Beta');
    click(button('Archive Beta'));
    await wait();
    expect(bridge.callsOf('archive_note_file').map((call) => call.args)).toEqual([{ id: idB }]);
    expect(store.panes.selectedNoteId).toBe(idA);
    swipeOpen('Alpha');
    click(button('Pin Alpha'));
    await wait();
    flushSync();
    expect(store.library.notes.find((note) => note.id === idA)!.pinned).toBe(true);
    expect(text(document.querySelector('.note-group-label')!)).toBe('Pinned');
    swipeOpen('Alpha');
    expect(button('Unpin Alpha').title).toBe('Unpin Note');
  });

  it('swipes a row open with the wheel; a click then closes it instead of opening the note', async () => {
    const { store } = await render();
    const row = buttons('.note-swipe-row')[1];
    const wheel = new WheelEvent('wheel', { deltaX: 100, deltaY: 0, bubbles: true, cancelable: true });
    row.dispatchEvent(wheel);
    vi.advanceTimersByTime(120);
    flushSync();
    expect(wheel.defaultPrevented).toBe(true);
    expect(row.classList.contains('swiped')).toBe(true);
    expect(row.style.getPropertyValue('--note-swipe-offset')).toBe('169px');
    click(row.querySelector('.note-button')!);
    expect(row.classList.contains('swiped')).toBe(false);
    expect(store.panes.selectedNoteId).toBe(idA);
  });
});

describe('tag editor', () => {
  async function openEditor(harness: Harness) {
    button('Home').dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 5000, clientY: 10 }));
    flushSync();
    return { harness, dialog: document.querySelector<HTMLElement>('.tag-editor')! };
  }

  it('opens within the window, shows the current icon and saves a trimmed name with the chosen icon', async () => {
    const { harness, dialog } = await openEditor(await render());
    expect(dialog.getAttribute('aria-label')).toBe('Edit tag');
    expect(dialog.style.left).toBe(`${window.innerWidth - 280}px`);
    const trigger = dialog.querySelector<HTMLElement>('.tag-editor-icon-trigger')!;
    expect(text(trigger)).toBe('Home');
    click(trigger);
    expect(trigger.getAttribute('aria-expanded')).toBe('true');
    click(dialog.querySelector('.icon-choice[aria-label="Rocket"]')!);
    expect(dialog.querySelector('.icon-picker')).toBeNull();
    const field = dialog.querySelector<HTMLInputElement>('input')!;
    field.value = '  House  ';
    field.dispatchEvent(new Event('input', { bubbles: true }));
    const save = vi.spyOn(harness.store.actions, 'saveTagEdit');
    field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    flushSync();
    expect(save).toHaveBeenCalledWith('home', 'House', 'rocket');
    expect(document.querySelector('.tag-editor')).toBeNull();
  });

  it.each([
    ['a blank name', (dialog: HTMLElement) => {
      const field = dialog.querySelector<HTMLInputElement>('input')!;
      field.value = '   ';
      field.dispatchEvent(new Event('input', { bubbles: true }));
      click(dialog.querySelector('.tag-editor-save')!);
    }],
    ['Escape', (dialog: HTMLElement) => dialog.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))],
    ['the backdrop', () => click(document.querySelector('.tag-editor-backdrop')!)]
  ])('closes without saving on %s', async (_name, close) => {
    const { harness, dialog } = await openEditor(await render());
    const save = vi.spyOn(harness.store.actions, 'saveTagEdit');
    close(dialog);
    flushSync();
    expect(save).not.toHaveBeenCalled();
    expect(document.querySelector('.tag-editor')).toBeNull();
  });
});

describe('a conflict copy in the note list', () => {
  it('is marked with the title of its note, and its note is not', async () => {
    await render(false, (disk) =>
      disk.seed('Alpha (conflict)', `---\nid: ${idC}\nconflict_of: ${idA}\ntags: [work/a/b/c/d]\n---\n# Alpha\n\nmine`, { mtime: Date.now() - 500 })
    );
    const rows = buttons('.note-button').map((row) => [row.querySelector('.note-title')!.textContent, row.querySelector('.note-conflict-mark')?.textContent]);
    expect(rows).toEqual([
      ['Alpha', 'Conflict copy of Alpha'],
      ['Alpha', undefined],
      ['Beta', undefined]
    ]);
  });

  it('shows beside the mark which computer its text came from and when', async () => {
    await render(false, (disk) =>
      disk.seed('Alpha (conflict) 0a1b2c3d', `---\nid: ${idC}\nconflict_of: ${idA}\nconflict_from: DESK7QX\nconflict_at: 2026-12-18T09:30:12\n---\n# Alpha\n\nmine`, {
        mtime: Date.now() - 500
      })
    );
    const rows = buttons('.note-button').map((row) => [row.querySelector('.note-conflict-mark')?.textContent, row.querySelector('.note-conflict-origin')?.textContent]);
    expect(rows).toEqual([
      ['Conflict copy of Alpha', 'DESK7QX, 2026-12-18 09:30'],
      [undefined, undefined],
      [undefined, undefined]
    ]);
  });
});
