/// The palette's command list over the workspace store, as the page root
/// hands it to the palette. Pane operations act on the store's active pane.

import { activePaneActions } from '$model/active-pane-actions';
import type { Workspace } from '$model/workspace.svelte';
import { paletteCommands, type PaletteActions } from './commands';
import type { PaletteCommand } from './search';

/// What the page root adds to the store: the settings operations and the
/// shortcut sheet.
export interface PaletteRootHooks {
  setEditorFontFamily: PaletteActions['setEditorFontFamily'];
  setAppTheme: PaletteActions['setAppTheme'];
  setShowFormatBar: PaletteActions['setShowFormatBar'];
  setEditorEditingMode: PaletteActions['setEditorEditingMode'];
  openKeyboardShortcuts: () => unknown;
}

/// The palette commands for the store's current state. Read inside a
/// reactive scope, the list follows the store.
export function workspacePaletteCommands(store: Workspace, hooks: PaletteRootHooks): PaletteCommand[] {
  return paletteCommands(
    {
      isMobile: store.chrome.isMobile,
      recordTypeSummaries: store.library.recordTypeSummaries,
      activeNotePinned: store.panes.isNotePinnedForPane(store.panes.activeEditorPane),
      sidebarsCollapsed: store.chrome.sidebarsCollapsed,
      showFormatBar: store.settings.showFormatBar.current,
      editingMode: store.settings.editorEditingMode.current,
      canSplitRight: store.panes.canSplitRight,
      canCloseSplit: store.panes.canCloseSplit
    },
    {
      selectTag: (filter) => store.selectTag(filter),
      selectRecordType: (type) => store.chrome.selectRecordType(type),
      selectTodos: () => store.chrome.selectTodos(),
      ...activePaneActions(store),
      ...hooks,
      enterFocusMode: () => store.chrome.enterFocusMode()
    }
  );
}
