/// The palette's command list over the workspace store, as the page root
/// hands it to the palette. Pane operations act on the store's active pane.

import type { Workspace } from '$model/workspace.svelte';
import { paletteCommands, type PaletteActions } from './commands';
import type { PaletteCommand } from './search';

/// What the page root adds to the store: the settings operations, the
/// layout flag and the shortcut sheet.
export interface PaletteRootHooks {
  isMobile: boolean;
  setEditorFontFamily: PaletteActions['setEditorFontFamily'];
  setAppTheme: PaletteActions['setAppTheme'];
  setShowFormatBar: PaletteActions['setShowFormatBar'];
  setEditorEditingMode: PaletteActions['setEditorEditingMode'];
  openKeyboardShortcuts: () => unknown;
}

type Operation = (...args: never[]) => unknown;

/// A store operation by name, bound to the store, when the store has it.
/// Operations of other parts of the workspace join the list as they land.
export function storeOperation(store: Workspace, name: string): ((...args: unknown[]) => unknown) | undefined {
  const operation = (store as unknown as Record<string, Operation | undefined>)[name];
  return typeof operation === 'function' ? (...args: unknown[]) => (operation as (...a: unknown[]) => unknown).apply(store, args) : undefined;
}

/// The palette commands for the store's current state. Read inside a
/// reactive scope, the list follows the store.
export function workspacePaletteCommands(store: Workspace, hooks: PaletteRootHooks): PaletteCommand[] {
  const pane = () => store.activeEditorPane;
  const call = (name: string, ...args: unknown[]) => storeOperation(store, name)?.(...args);
  return paletteCommands(
    {
      isMobile: hooks.isMobile,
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
      openNoteSearch: () => call('openNoteSearch', pane()),
      saveCurrentVersion: () => store.history.saveCurrentVersion(),
      deleteNote: () => store.deleteNoteForPane(pane()),
      archiveNote: () => store.archiveNoteForPane(pane()),
      togglePinNote: () => store.togglePinNoteForPane(pane()),
      exportNote: () => store.exportNoteForPane(pane()),
      openNoteStats: () => store.openNoteStats(pane()),
      printNote: () => store.printNoteForPane(pane()),
      showNoteInFinder: () => store.showNoteInFinderForPane(pane()),
      toggleSidebars: () => call('toggleSidebars'),
      setShowFormatBar: hooks.setShowFormatBar,
      toggleHistory: () => store.history.toggleHistory(pane()),
      splitRight: () => store.splitRight(),
      splitDown: () => store.splitDown(),
      closeSplit: () => store.closeSplit(pane()),
      enterFocusMode: () => call('enterFocusMode'),
      openKeyboardShortcuts: hooks.openKeyboardShortcuts,
      setEditorFontFamily: hooks.setEditorFontFamily,
      setEditorEditingMode: hooks.setEditorEditingMode,
      setAppTheme: hooks.setAppTheme,
      openSettings: () => store.openSettings()
    }
  );
}
