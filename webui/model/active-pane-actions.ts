/// The workspace operations that both the palette's commands and the
/// keyboard shortcuts run; a pane operation acts on the pane that has the
/// focus when it runs.

import type { Workspace } from './workspace.svelte';

export function activePaneActions(store: Workspace) {
  const pane = () => store.activeEditorPane;
  return {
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
    toggleHistory: () => store.history.toggleHistory(pane()),
    splitRight: () => store.splitRight(),
    splitDown: () => store.splitDown(),
    closeSplit: () => store.closeSplit(pane()),
    openSettings: () => store.openSettings()
  };
}
