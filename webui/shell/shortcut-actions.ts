/// What each workspace shortcut does. Pane operations act on the active
/// pane.

import type { Workspace } from '$model/workspace.svelte';
import type { WorkspaceShortcutId } from './global-shortcuts';

/// The actions of the shortcuts whose operations the workspace offers.
export function workspaceShortcutActions(workspace: Workspace): Partial<Record<WorkspaceShortcutId, () => unknown>> {
  const active = () => workspace.activeEditorPane;
  return {
    'new-note': () => workspace.createBlankNote({ pane: active() }),
    'new-tab': () => workspace.createEditorTab(active()),
    'note-stats': () => workspace.openNoteStats(active()),
    'search-note': () => workspace.openNoteSearch(active()),
    'archive-note': () => workspace.archiveNoteForPane(active()),
    'pin-note': () => workspace.togglePinNoteForPane(active()),
    'delete-note': () => workspace.deleteNoteForPane(active()),
    'export-note': () => workspace.exportNoteForPane(active()),
    'print-note': () => workspace.printNoteForPane(active()),
    'show-in-finder': () => workspace.showNoteInFinderForPane(active()),
    'split-right': () => workspace.splitRight(),
    'split-down': () => workspace.splitDown(),
    'close-split': () => workspace.closeSplit(active()),
    'toggle-sidebar': () => workspace.toggleSidebars(),
    'save-version': () => workspace.history.saveCurrentVersion(),
    'version-history': () => workspace.history.toggleHistory(active()),
    'focus-mode': () => workspace.toggleFocusMode(),
    settings: () => workspace.openSettings()
  };
}
