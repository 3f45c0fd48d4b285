import { flushSync, mount, unmount } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { normalizeNote, type PageNote } from '$model';
import CommandPalette from './CommandPalette.svelte';
import type { PaletteCommand } from './search';

let palette: ReturnType<typeof mount> | undefined;

beforeEach(() => {
  vi.useFakeTimers();
  Element.prototype.scrollIntoView ??= function () {};
});

afterEach(() => {
  if (palette) unmount(palette);
  palette = undefined;
  document.body.innerHTML = '';
  vi.useRealTimers();
});

const note = (id: string, body: string, updatedAt: number): PageNote =>
  normalizeNote({ id, content: `---\nid: ${id}\n---\n${body}`, updatedAt });

function open(commands: PaletteCommand[] = [], notes: PageNote[] = []) {
  const props = $state({ open: true });
  const calls = { close: vi.fn(() => (props.open = false)), note: vi.fn(), tag: vi.fn() };
  palette = mount(CommandPalette, {
    target: document.body,
    props: {
      get open() {
        return props.open;
      },
      notes,
      tags: [{ id: 'garden', label: 'garden' }],
      commands,
      onClose: calls.close,
      onOpenNote: calls.note,
      onOpenTag: calls.tag
    }
  });
  flushSync();
  const input = document.querySelector<HTMLInputElement>('.command-palette-input')!;
  const field = () => document.querySelector<HTMLInputElement>('.command-palette-input')!;
  const dialog = document.querySelector<HTMLElement>('.command-palette')!;
  const type = (text: string) => {
    field().value = text;
    field().dispatchEvent(new Event('input', { bubbles: true }));
    flushSync();
  };
  const key = (key: string, init: KeyboardEventInit = {}) => {
    const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init });
    field().dispatchEvent(event);
    flushSync();
    return event;
  };
  const active = () => document.querySelector('[aria-selected="true"]')?.getAttribute('data-palette-result-index');
  return { props, calls, input, dialog, type, key, active };
}

describe('CommandPalette', () => {
  it('is a labelled modal dialog with a listbox and focuses the field on the next frame', async () => {
    const { dialog, input } = open();
    expect(dialog.getAttribute('role')).toBe('dialog');
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(document.getElementById(dialog.getAttribute('aria-labelledby')!)?.textContent).toBe('Command palette');
    expect(document.querySelector('[role="listbox"]')?.getAttribute('aria-label')).toBe('Command palette results');
    expect(input.placeholder).toBe('Search notes or commands...');
    expect(['autocomplete', 'autocapitalize', 'autocorrect', 'spellcheck'].map((name) => input.getAttribute(name))).toEqual([
      'off',
      'off',
      'off',
      'false'
    ]);
    await vi.advanceTimersByTimeAsync(20);
    expect(document.activeElement).toBe(input);
  });

  it('moves through results with the keys without wrapping, and prevents their defaults', () => {
    const commands = ['One', 'Two', 'Three'].map((title) => ({ id: title, title, run: vi.fn() }));
    const { key, active } = open(commands);
    expect(active()).toBe('0');
    expect(key('ArrowUp').defaultPrevented).toBe(true);
    expect(active()).toBe('0');
    key('ArrowDown');
    key('Tab');
    expect(key('ArrowDown').defaultPrevented).toBe(true);
    expect(active()).toBe('2');
    key('Tab', { shiftKey: true });
    expect(active()).toBe('1');
  });

  it('closes before running the chosen command', async () => {
    const order: string[] = [];
    const commands = [{ id: 'x', title: 'Do it', run: () => void order.push(`run, open=${String(state.props.open)}`) }];
    const state = open(commands);
    state.key('Enter');
    await vi.advanceTimersByTimeAsync(0);
    expect(state.calls.close).toHaveBeenCalledOnce();
    expect(order).toEqual(['run, open=false']);
  });

  it('opens a body match at its offsets and a tag by its id', async () => {
    const notes = [note('a', '# Plants\n\nwater the garden', 2)];
    const { type, key, calls, props } = open([], notes);
    type('garden');
    const rows = [...document.querySelectorAll('[data-palette-result-index]')].map((row) => row.textContent?.replace(/\s+/g, ' ').trim());
    expect(rows).toEqual(['L3 P water the garden', '#garden 0 notes']);
    key('Enter');
    await vi.advanceTimersByTimeAsync(0);
    const body = '# Plants\n\nwater the garden';
    expect(calls.note).toHaveBeenCalledWith(notes[0], body.indexOf('garden'), body.indexOf('garden') + 6);
    props.open = true;
    flushSync();
    type('#gar');
    key('Enter');
    await vi.advanceTimersByTimeAsync(0);
    expect(calls.tag).toHaveBeenCalledWith('garden');
  });

  it('marks the matched pieces as the query grows and leaves unchanged rows alone', () => {
    const commands = [{ id: 'prefs', title: 'Open Settings', subtitle: 'Apple preferences', run: vi.fn() }];
    const { type } = open(commands, [note('a', '# Fruit\n\nan apple pie & <b>tart</b>', 1)]);
    const marks = (selector: string) => [...document.querySelectorAll(`${selector} mark.palette-highlight`)].map((mark) => mark.textContent);
    const snippet = () => document.querySelector('.palette-line-snippet')!;
    const commandTitle = () => document.querySelector('.command-palette-row .command-palette-row-title')!;

    type('apple');
    expect(snippet().textContent).toBe('an apple pie & <b>tart</b>');
    expect(marks('.palette-line-snippet')).toEqual(['apple']);
    expect(commandTitle().textContent).toBe('Open Settings');
    const titleText = commandTitle().firstChild;

    const mark = snippet().querySelector('mark');

    type('apple p');
    expect(marks('.palette-line-snippet')).toEqual(['apple p']);
    expect(snippet().querySelector('mark')).toBe(mark);
    expect(snippet().querySelector('b')).toBeNull();
    expect(commandTitle().firstChild).toBe(titleText);

    type('pie');
    expect(marks('.palette-line-snippet')).toEqual(['pie']);
    expect(snippet().textContent).toBe('an apple pie & <b>tart</b>');

    type('ta');
    expect(marks('.palette-line-snippet')).toEqual(['ta']);
    type('a');
    expect(marks('.palette-line-snippet')).toEqual(['a', 'a', 'a']);
    expect(snippet().textContent).toBe('an apple pie & <b>tart</b>');
  });

  it('shows a hidden-match line and the empty text', () => {
    const body = ['# Fruit', ...Array.from({ length: 6 }, (_, i) => `kiwi ${i}`)].join('\n');
    const { type } = open([], [note('a', body, 1)]);
    type('kiwi');
    expect(document.querySelector('.palette-hidden-matches')?.textContent).toBe('+ 2 more matches in this note');
    expect(document.querySelector('.palette-line-count')?.textContent).toBe('6 lines');
    type('zzz');
    expect(document.querySelector('.command-palette-empty')?.textContent).toBe('No notes or commands found.');
  });

  it('starts afresh at every opening', async () => {
    const { type, props, input } = open();
    type('abc');
    props.open = false;
    flushSync();
    await vi.advanceTimersByTimeAsync(200);
    props.open = true;
    flushSync();
    expect(document.querySelector<HTMLInputElement>('.command-palette-input')?.value).toBe('');
    expect(input.isConnected).toBe(false);
  });

  it('closes on Escape and on the backdrop', () => {
    const { key, calls, props } = open();
    key('Escape');
    expect(calls.close).toHaveBeenCalledTimes(1);
    props.open = true;
    flushSync();
    document.querySelector<HTMLElement>('.command-palette-backdrop')!.click();
    expect(calls.close).toHaveBeenCalledTimes(2);
  });
});

describe('a conflict copy in the palette', () => {
  const original = note('n-1', '# Plans\n\nfirst', 2);
  const copy = normalizeNote({ id: 'c-1', content: '---\nid: c-1\nconflict_of: n-1\n---\n# Plans\n\nfirst mine', updatedAt: 3 });
  const marks = () =>
    [...document.querySelectorAll('.palette-note-summary, .command-palette-row')]
      .filter((row) => row.textContent!.includes('Plans'))
      .map((row) => row.querySelector('.palette-conflict-mark')?.textContent ?? '');

  it.each([
    ['among the recent notes', ''],
    ['among the title matches', 'Plans'],
    ['among the line matches', 'first']
  ])('is marked %s, and its note is not', (_name, query) => {
    const { type } = open([], [copy, original]);
    if (query) type(query);
    expect(marks().sort()).toEqual(['', 'Conflict copy']);
  });
});
