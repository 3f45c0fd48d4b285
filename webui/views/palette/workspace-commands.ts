/// The palette's command list over the workspace store, as the page root
/// hands it to the palette. Pane operations act on the store's active pane.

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
  const pane = () => store.activeEditorPane;
  return paletteCommands(
    {
      isMobile: store.isMobile,
      recordTypeSummaries: store.recordTypeSummaries,
      activeNotePinned: store.isNotePinnedForPane(store.activeEditorPane),
      sidebarsCollapsed: store.sidebarsCollapsed,
      showFormatBar: store.settings.showFormatBar.current,
      editingMode: store.settings.editorEditingMode.current,
      canSplitRight: store.canSplitRight,
      canCloseSplit: store.canCloseSplit
    },
    {
      selectTag: (filter) => store.selectTag(filter),
      selectRecordType: (type) => store.selectRecordType(type),
      selectTodos: () => store.selectTodos(),
      createBlankNote: () => store.createBlankNote({ pane: pane() }),
      createEditorTab: () => store.createEditorTab(pane()),
      openNoteSearch: () => store.openNoteSearch(pane()),
      saveCurrentVersion: () => store.history.saveCurrentVersion(),
      deleteNote: () => store.deleteNoteForPane(pane()),
      archiveNote: () => store.archiveNoteForPane(pane()),
      togglePinNote: () => store.togglePinNoteForPane(pane()),
      exportNote: () => store.exportNoteForPane(pane()),
      openNoteStats: () => store.openNoteStats(pane()),
      printNote: () => store.printNoteForPane(pane()),
      showNoteInFinder: () => store.showNoteInFinderForPane(pane()),
      toggleSidebars: () => store.toggleSidebars(),
      setShowFormatBar: hooks.setShowFormatBar,
      toggleHistory: () => store.history.toggleHistory(pane()),
      splitRight: () => store.splitRight(),
      splitDown: () => store.splitDown(),
      closeSplit: () => store.closeSplit(pane()),
      enterFocusMode: () => store.enterFocusMode(),
      openKeyboardShortcuts: hooks.openKeyboardShortcuts,
      setEditorFontFamily: hooks.setEditorFontFamily,
      setEditorEditingMode: hooks.setEditorEditingMode,
      setAppTheme: hooks.setAppTheme,
      openSettings: () => store.openSettings()
    }
  );
}
