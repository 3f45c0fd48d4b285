/// The application's one table of keyboard shortcuts, used by the editor's
/// key bindings, the page's global shortcut handling, tooltips, the command
/// palette and the shortcut list.
import { keyOf } from './event-key';
import { platformNames, type PlatformNames } from './key-names';

/// Sections of the table, in display order.
export const shortcutSections = ['Notes', 'Layout', 'Editor', 'Formatting', 'App'] as const;

export type ShortcutSection = (typeof shortcutSections)[number];

/// The key of a shortcut. `command` means Cmd or Ctrl, `option` Alt.
export interface ShortcutKey {
  /// The key as displayed.
  key: string;
  /// The physical key code (`KeyboardEvent.code`).
  code?: string;
  command?: boolean;
  option?: boolean;
  shift?: boolean;
}

export interface KeyboardShortcut {
  id: string;
  section: ShortcutSection;
  label: string;
  key: ShortcutKey;
  /// Key name for the editor's key bindings ("Mod" is Ctrl, or Cmd on macOS).
  codeMirrorKey?: string;
  /// False leaves the entry out of the shortcut list.
  showInShortcutsModal?: boolean;
}

const cmd = { command: true };
const cmdShift = { command: true, shift: true };
const cmdOption = { command: true, option: true };

/// Every shortcut, in table order. Look entries up by `id`.
export const keyboardShortcuts: readonly KeyboardShortcut[] = [
  { id: 'new-note', section: 'Notes', label: 'New note', key: { key: 'N', code: 'KeyN', ...cmd } },
  { id: 'new-tab', section: 'Notes', label: 'New tab', key: { key: 'T', code: 'KeyT', ...cmd } },
  { id: 'save-version', section: 'Notes', label: 'Save version', key: { key: 'S', code: 'KeyS', ...cmdShift } },
  { id: 'archive-note', section: 'Notes', label: 'Archive note', key: { key: 'A', code: 'KeyA', ...cmdShift } },
  { id: 'pin-note', section: 'Notes', label: 'Pin to top', key: { key: 'P', code: 'KeyP', ...cmdShift } },
  { id: 'delete-note', section: 'Notes', label: 'Delete note', key: { key: 'D', code: 'KeyD', ...cmdShift } },
  { id: 'export-note', section: 'Notes', label: 'Export…', key: { key: 'E', code: 'KeyE', ...cmdShift } },
  { id: 'print-note', section: 'Notes', label: 'Print', key: { key: 'P', code: 'KeyP', ...cmd } },
  { id: 'note-stats', section: 'Notes', label: 'Stats', key: { key: 'I', code: 'KeyI', ...cmdShift } },
  { id: 'show-in-finder', section: 'Notes', label: 'Show in Finder', key: { key: 'R', code: 'KeyR', ...cmdShift } },
  { id: 'toggle-sidebar', section: 'Layout', label: 'Toggle sidebar', key: { key: 'S', code: 'KeyS', ...cmdOption } },
  { id: 'version-history', section: 'Layout', label: 'Toggle version history', key: { key: 'H', code: 'KeyH', ...cmdOption } },
  { id: 'split-right', section: 'Layout', label: 'Split right', key: { key: '\\', code: 'Backslash', ...cmdOption } },
  { id: 'split-down', section: 'Layout', label: 'Split down', key: { key: '-', code: 'Minus', ...cmdOption } },
  { id: 'close-split', section: 'Layout', label: 'Close split', key: { key: 'W', code: 'KeyW', ...cmdOption } },
  { id: 'focus-mode', section: 'Layout', label: 'Focus mode', key: { key: '.', code: 'Period', ...cmdShift } },
  { id: 'search-note', section: 'Editor', label: 'Search note', key: { key: 'F', code: 'KeyF', ...cmd }, codeMirrorKey: 'Mod-f' },
  { id: 'indent-line', section: 'Editor', label: 'Indent line', key: { key: 'Tab', code: 'Tab' } },
  { id: 'outdent-line', section: 'Editor', label: 'Outdent line', key: { key: 'Tab', code: 'Tab', shift: true } },
  { id: 'select-line', section: 'Editor', label: 'Select current line', key: { key: 'L', code: 'KeyL', ...cmd }, codeMirrorKey: 'Mod-l' },
  {
    id: 'toggle-task',
    section: 'Editor',
    label: 'Toggle or create task',
    key: { key: 'Enter', code: 'Enter', ...cmdShift },
    codeMirrorKey: 'Mod-Shift-Enter'
  },
  {
    id: 'reorder-todos',
    section: 'Editor',
    label: 'Move undone todos to top',
    key: { key: 'O', code: 'KeyO', ...cmdShift },
    codeMirrorKey: 'Mod-Shift-o'
  },
  { id: 'bold', section: 'Formatting', label: 'Bold', key: { key: 'B', code: 'KeyB', ...cmd }, codeMirrorKey: 'Mod-b' },
  { id: 'italic', section: 'Formatting', label: 'Italic', key: { key: 'I', code: 'KeyI', ...cmd }, codeMirrorKey: 'Mod-i' },
  { id: 'underline', section: 'Formatting', label: 'Underline', key: { key: 'U', code: 'KeyU', ...cmd }, codeMirrorKey: 'Mod-u' },
  { id: 'inline-code', section: 'Formatting', label: 'Inline code', key: { key: 'E', code: 'KeyE', ...cmd }, codeMirrorKey: 'Mod-e' },
  {
    id: 'strikethrough',
    section: 'Formatting',
    label: 'Strikethrough',
    key: { key: 'X', code: 'KeyX', ...cmdShift },
    codeMirrorKey: 'Mod-Shift-x'
  },
  {
    id: 'highlight',
    section: 'Formatting',
    label: 'Highlight',
    key: { key: 'H', code: 'KeyH', ...cmdShift },
    codeMirrorKey: 'Mod-Shift-h'
  },
  { id: 'command-palette', section: 'App', label: 'Command palette', key: { key: 'K', code: 'KeyK', ...cmd } },
  { id: 'settings', section: 'App', label: 'Settings', key: { key: ',', code: 'Comma', ...cmd } }
];

const byId = new Map(keyboardShortcuts.map((entry) => [entry.id, entry]));

function entryFor(id: string): KeyboardShortcut {
  const entry = byId.get(id);
  if (!entry) throw new RangeError(`Unknown keyboard shortcut ${id}.`);
  return entry;
}

function keyParts(id: string, names: PlatformNames): string[] {
  const { key } = entryFor(id);
  const parts: string[] = [];
  if (key.command) parts.push(names.command);
  if (key.option) parts.push(names.option);
  if (key.shift) parts.push(names.shift);
  parts.push(key.key);
  return parts;
}

/// How `formatShortcut` writes a shortcut: "modal" ("Ctrl+Shift+S"),
/// "palette" ("Ctrl Shift S") or "symbol" ("⌘⇧S" where the platform writes
/// key symbols, else the modal style).
export type ShortcutStyle = 'modal' | 'palette' | 'symbol';

const symbols: Record<string, string> = { Cmd: '⌘', Option: '⌥', Shift: '⇧', '-': '−' };

/// The shortcut of the entry `id` as text, in the given style (default
/// "modal"), with the platform's key names. Throws a `RangeError` for an
/// unknown id.
export function formatShortcut(id: string, style: ShortcutStyle = 'modal', names: PlatformNames = platformNames()): string {
  const parts = keyParts(id, names);
  if (style === 'symbol' && names.keySymbols) return parts.map((part) => symbols[part] ?? part).join('');
  return parts.join(style === 'palette' ? ' ' : '+');
}

/// The shortcut spelt out for accessible labels and tooltips
/// ("Control Alt Backslash", "Command Option Backslash").
export function shortcutSpokenLabel(id: string, names: PlatformNames = platformNames()): string {
  const spoken: Record<string, string> = { [names.command]: names.spokenCommand, '\\': 'Backslash', '-': 'Minus' };
  return keyParts(id, names)
    .map((part) => spoken[part] ?? part)
    .join(' ');
}

/// The label of the entry `id` as the platform names it.
export function shortcutLabel(id: string, names: PlatformNames = platformNames()): string {
  return id === 'show-in-finder' ? names.revealLabel : entryFor(id).label;
}

export interface ShortcutGroup {
  title: ShortcutSection;
  shortcuts: { keys: string; label: string }[];
}

/// The shortcut list: one group per section in display order, entries in
/// table order, without entries whose `showInShortcutsModal` is false.
export function shortcutGroups(names: PlatformNames = platformNames()): ShortcutGroup[] {
  return shortcutSections.map((title) => ({
    title,
    shortcuts: keyboardShortcuts
      .filter((entry) => entry.section === title && entry.showInShortcutsModal !== false)
      .map((entry) => ({ keys: formatShortcut(entry.id, 'modal', names), label: shortcutLabel(entry.id, names) }))
  }));
}

/// The parts of a key event that `matchesShortcut` reads.
export type ShortcutEvent = Pick<KeyboardEvent, 'key' | 'code' | 'metaKey' | 'ctrlKey' | 'altKey' | 'shiftKey'>;

/// Whether a key event is the shortcut of the entry `id`. The command key
/// matches Meta or Ctrl; the physical key code is compared, so the shortcut
/// works whatever the keyboard layout.
export function matchesShortcut(event: ShortcutEvent, id: string): boolean {
  const { key } = entryFor(id);
  const commandDown = event.metaKey || event.ctrlKey;
  if (Boolean(key.command) !== commandDown) return false;
  if (Boolean(key.option) !== event.altKey) return false;
  if (Boolean(key.shift) !== event.shiftKey) return false;
  if (key.code) return event.code === key.code;
  return keyOf(event).toLowerCase() === key.key.toLowerCase();
}

/// The editor key name of the entry `id`. Throws when the entry defines none.
export function editorKeyFor(id: string): string {
  const key = entryFor(id).codeMirrorKey;
  if (!key) throw new Error(`Keyboard shortcut ${id} does not define a CodeMirror key.`);
  return key;
}
