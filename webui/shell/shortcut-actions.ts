/// What each workspace shortcut does. Pane operations act on the active
/// pane.

import { activePaneActions } from '$model/active-pane-actions';
import type { Workspace } from '$model/workspace.svelte';
import type { WorkspaceShortcutId } from './global-shortcuts';

/// The actions of the shortcuts whose operations the workspace offers.
export function workspaceShortcutActions(workspace: Workspace): Partial<Record<WorkspaceShortcutId, () => unknown>> {
  const run = activePaneActions(workspace);
  return {
    'new-note': run.createBlankNote,
    'new-tab': run.createEditorTab,
    'note-stats': run.openNoteStats,
    'search-note': run.openNoteSearch,
    'archive-note': run.archiveNote,
    'pin-note': run.togglePinNote,
    'delete-note': run.deleteNote,
    'export-note': run.exportNote,
    'print-note': run.printNote,
    'show-in-finder': run.showNoteInFinder,
    'split-right': run.splitRight,
    'split-down': run.splitDown,
    'close-split': run.closeSplit,
    'toggle-sidebar': run.toggleSidebars,
    'save-version': run.saveCurrentVersion,
    'version-history': run.toggleHistory,
    'focus-mode': () => workspace.chrome.toggleFocusMode(),
    settings: run.openSettings
  };
}
