/// The page's window-wide keyboard handling: the command palette shortcut and
/// the workspace shortcut dispatcher, both in the capture phase so that they
/// run before the editor sees the key. Key matching is the shortcut table's.

import { matchesShortcut } from '$editor';
import { modalLayerOpen } from './focus-return.svelte';

/// The shortcuts the workspace dispatcher handles, in the order they are
/// tried: the first that matches a key press is taken.
export const workspaceShortcutIds = [
  'new-note',
  'new-tab',
  'archive-note',
  'pin-note',
  'delete-note',
  'export-note',
  'print-note',
  'note-stats',
  'show-in-finder',
  'toggle-sidebar',
  'save-version',
  'version-history',
  'split-right',
  'split-down',
  'close-split',
  'focus-mode',
  'search-note',
  'settings'
] as const;

export type WorkspaceShortcutId = (typeof workspaceShortcutIds)[number];

/// The workspace shortcut of a key event, or null.
export function workspaceShortcutFor(event: KeyboardEvent): WorkspaceShortcutId | null {
  return workspaceShortcutIds.find((id) => matchesShortcut(event, id)) ?? null;
}

/// Runs `run` with the shortcut of every matching key press on `target`,
/// after preventing the key's default action; the event goes on to the
/// page. While a dialog or the palette is open, no shortcut acts on the
/// notes behind it. Answers the function that removes the listener.
export function listenForWorkspaceShortcuts(target: EventTarget, run: (id: WorkspaceShortcutId) => void): () => void {
  const onKeyDown = (event: Event) => {
    const id = workspaceShortcutFor(event as KeyboardEvent);
    if (id === null || modalLayerOpen()) return;
    event.preventDefault();
    run(id);
  };
  target.addEventListener('keydown', onKeyDown, { capture: true });
  return () => target.removeEventListener('keydown', onKeyDown, { capture: true });
}

/// Calls `open` for every key press on `target` that is the command palette
/// shortcut, after preventing its default action. Answers the function that
/// removes the listener.
export function listenForPaletteShortcut(target: EventTarget, open: () => void): () => void {
  const onKeyDown = (event: Event) => {
    if (!matchesShortcut(event as KeyboardEvent, 'command-palette')) return;
    event.preventDefault();
    open();
  };
  target.addEventListener('keydown', onKeyDown, { capture: true });
  return () => target.removeEventListener('keydown', onKeyDown, { capture: true });
}
