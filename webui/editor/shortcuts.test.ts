import { describe, expect, test } from 'vitest';
import {
  editorKeyFor,
  formatShortcut,
  keyboardShortcuts,
  matchesShortcut,
  shortcutGroups,
  shortcutLabel,
  shortcutSpokenLabel,
  type ShortcutEvent
} from './shortcuts';
import { platformNames } from './key-names';

const linuxAgent = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15';
const iosAgent = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148';
const macAgent = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)';

describe('labels', () => {
  const agents = { linux: linuxAgent, apple: iosAgent };
  test.each([
    // [id, platform, modal, palette, symbol, spoken]
    ['save-version', 'linux', 'Ctrl+Shift+S', 'Ctrl Shift S', 'Ctrl+Shift+S', 'Control Shift S'],
    ['split-down', 'linux', 'Ctrl+Alt+-', 'Ctrl Alt -', 'Ctrl+Alt+-', 'Control Alt Minus'],
    ['split-right', 'linux', 'Ctrl+Alt+\\', 'Ctrl Alt \\', 'Ctrl+Alt+\\', 'Control Alt Backslash'],
    ['export-note', 'linux', 'Ctrl+Shift+E', 'Ctrl Shift E', 'Ctrl+Shift+E', 'Control Shift E'],
    ['outdent-line', 'linux', 'Shift+Tab', 'Shift Tab', 'Shift+Tab', 'Shift Tab'],
    ['save-version', 'apple', 'Cmd+Shift+S', 'Cmd Shift S', '⌘⇧S', 'Command Shift S'],
    ['split-down', 'apple', 'Cmd+Option+-', 'Cmd Option -', '⌘⌥−', 'Command Option Minus'],
    ['split-right', 'apple', 'Cmd+Option+\\', 'Cmd Option \\', '⌘⌥\\', 'Command Option Backslash'],
    ['indent-line', 'apple', 'Tab', 'Tab', 'Tab', 'Tab'],
    ['outdent-line', 'apple', 'Shift+Tab', 'Shift Tab', '⇧Tab', 'Shift Tab'],
    ['settings', 'apple', 'Cmd+,', 'Cmd ,', '⌘,', 'Command ,']
  ] as const)('%s on %s', (id, platform, modal, palette, symbol, spoken) => {
    const names = platformNames(agents[platform]);
    expect(formatShortcut(id, 'modal', names)).toBe(modal);
    expect(formatShortcut(id, 'palette', names)).toBe(palette);
    expect(formatShortcut(id, 'symbol', names)).toBe(symbol);
    expect(shortcutSpokenLabel(id, names)).toBe(spoken);
  });

  test.each([
    [linuxAgent, 'Ctrl', 'Show in File Manager'],
    ['Mozilla/5.0 (linux) AppleWebKit/537.36 (KHTML, like Gecko) jsdom/29.1.1', 'Ctrl', 'Show in File Manager'],
    [iosAgent, 'Cmd', 'Show in Finder'],
    ['Mozilla/5.0 (iPad; CPU OS 17_0 like Mac OS X)', 'Cmd', 'Show in Finder'],
    [macAgent, 'Cmd', 'Show in Finder']
  ])('%s names the command key %s and reads %s', (agent, command, reveal) => {
    const names = platformNames(agent);
    expect(names.command).toBe(command);
    expect(shortcutLabel('show-in-finder', names)).toBe(reveal);
  });

  test('the page takes the names of its own platform', () => {
    expect(formatShortcut('split-right', 'symbol')).toBe('Ctrl+Alt+\\');
    expect(shortcutLabel('new-note')).toBe('New note');
  });
});

test('the table holds 30 unique entries, grouped by section in display order', () => {
  expect(new Set(keyboardShortcuts.map((entry) => entry.id)).size).toBe(30);
  const groups = shortcutGroups();
  expect(groups.map((group) => group.title)).toEqual(['Notes', 'Layout', 'Editor', 'Formatting', 'App']);
  expect(groups.flatMap((group) => group.shortcuts.map((entry) => entry.label))).toEqual(
    keyboardShortcuts.map((entry) => shortcutLabel(entry.id))
  );
  expect(groups[4].shortcuts).toEqual([
    { keys: 'Ctrl+K', label: 'Command palette' },
    { keys: 'Ctrl+,', label: 'Settings' }
  ]);
  expect(groups[0].shortcuts[9]).toEqual({ keys: 'Ctrl+Shift+R', label: 'Show in File Manager' });
  expect(shortcutGroups(platformNames(macAgent))[0].shortcuts[9]).toEqual({ keys: 'Cmd+Shift+R', label: 'Show in Finder' });
});

describe('matchesShortcut', () => {
  const event = (code: string, mods: Partial<ShortcutEvent> = {}, key = ''): ShortcutEvent => ({
    key,
    code,
    metaKey: false,
    ctrlKey: false,
    altKey: false,
    shiftKey: false,
    ...mods
  });
  test.each([
    ['save-version', event('KeyS', { ctrlKey: true, shiftKey: true }), true],
    ['save-version', event('KeyS', { metaKey: true, shiftKey: true }), true],
    ['save-version', event('KeyS', { ctrlKey: true, altKey: true, shiftKey: true }), false],
    ['save-version', event('KeyS', { ctrlKey: true }), false],
    ['save-version', event('KeyD', { ctrlKey: true, shiftKey: true }, 's'), false],
    ['print-note', event('KeyP', { ctrlKey: true }), true],
    ['print-note', event('KeyP', { ctrlKey: true, shiftKey: true }), false],
    ['indent-line', event('Tab'), true],
    ['indent-line', event('Tab', { ctrlKey: true }), false],
    ['toggle-task', event('Enter', { metaKey: true, shiftKey: true }), true],
    ['split-down', event('Minus', { ctrlKey: true, altKey: true }, '–'), true]
  ])('%s %#', (id, keyEvent, expected) => {
    expect(matchesShortcut(keyEvent, id)).toBe(expected);
  });
});

describe('editorKeyFor', () => {
  test.each([
    ['search-note', 'Mod-f'],
    ['toggle-task', 'Mod-Shift-Enter'],
    ['reorder-todos', 'Mod-Shift-o'],
    ['highlight', 'Mod-Shift-h']
  ])('%s', (id, key) => expect(editorKeyFor(id)).toBe(key));

  test('fails for an entry without an editor key', () => {
    expect(() => editorKeyFor('new-note')).toThrow('Keyboard shortcut new-note does not define a CodeMirror key.');
  });
});
