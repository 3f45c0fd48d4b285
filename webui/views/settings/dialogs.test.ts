import { flushSync, mount, unmount } from 'svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { keyboardShortcuts } from '$editor/shortcuts';
import SettingsDialog from './SettingsDialog.svelte';
import ShortcutSheet from './ShortcutSheet.svelte';
import StatsDialog from './StatsDialog.svelte';

let mounted: ReturnType<typeof mount>[] = [];

afterEach(() => {
  for (const each of mounted) unmount(each);
  mounted = [];
  document.body.innerHTML = '';
});

function show<P extends Record<string, unknown>>(component: Parameters<typeof mount>[0], props: P): P {
  mounted.push(mount(component, { target: document.body, props }));
  flushSync();
  return props;
}

const texts = (selector: string) => [...document.querySelectorAll(selector)].map((element) => element.textContent?.trim());
const escape = (target: EventTarget = document.body) => {
  const event = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  return event;
};
const byLabel = (label: string) => [...document.querySelectorAll(`[aria-label="${label}"]`)] as HTMLElement[];

describe('SettingsDialog', () => {
  function settings(mobile = false) {
    return show(SettingsDialog, {
      open: true,
      mobile,
      theme: 'dark',
      fontFamily: 'serif',
      editingMode: 'rich',
      showFormatBar: false,
      onthemechange: vi.fn(),
      onfontfamilychange: vi.fn(),
      oneditingmodechange: vi.fn(),
      onformatbarchange: vi.fn(),
      onclose: vi.fn()
    });
  }

  const selects = () => [...document.querySelectorAll('select')];

  it('shows every setting with its current value and labels', () => {
    settings();
    expect(document.querySelector('[role="dialog"]')?.getAttribute('aria-label')).toBe('Settings');
    expect(texts('.settings-eyebrow')).toEqual(['Settings']);
    expect(texts('h2')).toEqual(['Editor']);
    expect(texts('.settings-row > span')).toEqual(['Theme', 'Font Family', 'Editing Mode', 'Formatting Bar']);
    expect(selects().map((select) => select.value)).toEqual(['dark', 'serif', 'rich', 'hide']);
    expect(selects().map((select) => [...select.options].map((option) => option.text))).toEqual([
      ['Auto', 'Light', 'Dark'],
      ['Sans Serif - DM Sans', 'Serif - Literata', 'Monospace - Commit Mono'],
      ['Markdown', 'Rich Text'],
      ['Show', 'Hide']
    ]);
  });

  it.each<[number, string, string, unknown]>([
    [0, 'light', 'onthemechange', 'light'],
    [1, 'mono', 'onfontfamilychange', 'mono'],
    [2, 'markdown', 'oneditingmodechange', 'markdown'],
    [3, 'show', 'onformatbarchange', true]
  ])('a change of select %d calls its callback', (index, value, callback, expected) => {
    const props = settings();
    const select = selects()[index];
    select.value = value;
    select.dispatchEvent(new Event('change', { bubbles: true }));
    expect(props[callback as keyof typeof props]).toHaveBeenCalledWith(expected);
  });

  it('closes on Escape before anything else sees it, on the close button and on the backdrop', () => {
    const props = settings();
    const inner = vi.fn();
    selects()[0].addEventListener('keydown', inner);
    const event = escape(selects()[0]);
    expect(event.defaultPrevented).toBe(true);
    expect(props.onclose).toHaveBeenCalledTimes(1);
    for (const button of byLabel('Close settings')) button.click();
    expect(props.onclose).toHaveBeenCalledTimes(3);
    expect(byLabel('Close settings').map((button) => button.className.split(' ')[0])).toEqual(['settings-backdrop', 'settings-close']);
  });

  it('has no formatting-bar row on mobile', () => {
    settings(true);
    expect(texts('.settings-row > span')).toEqual(['Theme', 'Font Family', 'Editing Mode']);
  });

  it('listens for Escape only while open', () => {
    const onclose = vi.fn();
    show(SettingsDialog, { open: false, theme: 'auto', fontFamily: 'sans', editingMode: 'markdown', showFormatBar: true, onthemechange: vi.fn(), onfontfamilychange: vi.fn(), oneditingmodechange: vi.fn(), onformatbarchange: vi.fn(), onclose });
    expect(document.querySelector('.settings-layer')).toBeNull();
    expect(escape(document).defaultPrevented).toBe(false);
    expect(onclose).not.toHaveBeenCalled();
  });
});

describe('ShortcutSheet', () => {
  it('lists every shortcut by section in table order with its keys', () => {
    show(ShortcutSheet, { open: true, onclose: vi.fn() });
    expect(texts('h2')).toEqual(['Keyboard Shortcuts']);
    expect(texts('h3')).toEqual(['Notes', 'Layout', 'Editor', 'Formatting', 'App']);
    const rows = [...document.querySelectorAll('.keyboard-shortcut-row')];
    expect(rows).toHaveLength(keyboardShortcuts.length);
    const keys = new Map(rows.map((row) => [row.querySelector('.keyboard-shortcut-label')!.textContent, row.querySelector('kbd')!.textContent]));
    expect(keys.get('Save version')).toBe('Ctrl+Shift+S');
    expect(keys.get('Split right')).toBe('Ctrl+Alt+\\');
    expect(keys.get('Show in File Manager')).toBe('Ctrl+Shift+R');
    expect(keys.get('Indent line')).toBe('Tab');
    expect(keys.get('Outdent line')).toBe('Shift+Tab');
    const sections = [...document.querySelectorAll('.keyboard-shortcuts-section')];
    expect(sections[0].querySelectorAll('.keyboard-shortcut-label')[0].textContent).toBe('New note');
  });

  it('closes on Escape, the close button and the backdrop', () => {
    const onclose = vi.fn();
    show(ShortcutSheet, { open: true, onclose });
    escape(window);
    for (const button of byLabel('Close keyboard shortcuts')) button.click();
    expect(onclose).toHaveBeenCalledTimes(3);
  });
});

describe('StatsDialog', () => {
  const created = Date.UTC(2026, 4, 3, 7, 0);
  const updated = Date.UTC(2026, 4, 19, 9, 5);

  it.each<[string, string, number, number, string, string[]]>([
    ['plural counts with grouping', 'Plan', 1204, 7000, 'Plan', ['1,204 Words', '7,000 Characters']],
    ['a count of one', 'One', 1, 1, 'One', ['1 Word', '1 Character']],
    ['an empty title', '', 0, 0, 'Untitled note', ['0 Words', '0 Characters']]
  ])('%s', (_name, title, words, characters, heading, tiles) => {
    show(StatsDialog, { open: true, title, words, characters, created, updated, onclose: vi.fn() });
    const dialog = document.querySelector('[role="dialog"]')!;
    expect(document.getElementById(dialog.getAttribute('aria-labelledby')!)?.textContent).toBe(heading);
    expect(texts('.note-stats-eyebrow')).toEqual(['Statistics']);
    expect(texts('.note-stats-tile').map((text) => text?.replace(/\s+/g, ' '))).toEqual(tiles);
  });

  it('shows the creation date and the update date and time', () => {
    show(StatsDialog, { open: true, title: 'Plan', words: 2, characters: 12, created, updated, onclose: vi.fn() });
    expect(texts('.note-stats-row dt')).toEqual(['Created', 'Last updated']);
    expect(texts('.note-stats-row dd')).toEqual([
      new Intl.DateTimeFormat(undefined, { year: 'numeric', month: 'long', day: 'numeric' }).format(created),
      new Intl.DateTimeFormat(undefined, { year: 'numeric', month: 'long', day: 'numeric', hour: '2-digit', minute: '2-digit' }).format(updated)
    ]);
    expect(texts('.note-stats-row dd')[0]).toContain('2026');
    expect(texts('.note-stats-row dd')[1]).toContain('09:05');
  });

  it('closes on Escape (default prevented), the close button and the backdrop', () => {
    const onclose = vi.fn();
    show(StatsDialog, { open: true, title: 'Plan', words: 2, characters: 12, created, updated, onclose });
    expect(escape(window).defaultPrevented).toBe(true);
    for (const button of byLabel('Close statistics')) button.click();
    expect(onclose).toHaveBeenCalledTimes(3);
  });
});
