import { describe, expect, test } from 'vitest';
import {
  editorKeyFor,
  formatShortcut,
  keyboardShortcuts,
  matchesShortcut,
  shortcutGroups,
  shortcutSpokenLabel,
  type ShortcutEvent
} from './shortcuts';

describe('labels', () => {
  test.each([
    ['save-version', 'Cmd+Shift+S', 'Cmd Shift S', '⌘⇧S', 'Command Shift S'],
    ['split-down', 'Cmd+Option+-', 'Cmd Option -', '⌘⌥−', 'Command Option Minus'],
    ['split-right', 'Cmd+Option+\\', 'Cmd Option \\', '⌘⌥\\', 'Command Option Backslash'],
    ['indent-line', 'Tab', 'Tab', 'Tab', 'Tab'],
    ['outdent-line', 'Shift+Tab', 'Shift Tab', '⇧Tab', 'Shift Tab'],
    ['settings', 'Cmd+,', 'Cmd ,', '⌘,', 'Command ,']
  ])('%s', (id, modal, palette, symbol, spoken) => {
    expect(formatShortcut(id)).toBe(modal);
    expect(formatShortcut(id, 'palette')).toBe(palette);
    expect(formatShortcut(id, 'symbol')).toBe(symbol);
    expect(shortcutSpokenLabel(id)).toBe(spoken);
  });
});

test('the table holds 30 unique entries, grouped by section in display order', () => {
  expect(new Set(keyboardShortcuts.map((entry) => entry.id)).size).toBe(30);
  const groups = shortcutGroups();
  expect(groups.map((group) => group.title)).toEqual(['Notes', 'Layout', 'Editor', 'Formatting', 'App']);
  expect(groups.flatMap((group) => group.shortcuts.map((entry) => entry.label))).toEqual(
    keyboardShortcuts.map((entry) => entry.label)
  );
  expect(groups[4].shortcuts).toEqual([
    { keys: 'Cmd+K', label: 'Command palette' },
    { keys: 'Cmd+,', label: 'Settings' }
  ]);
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
