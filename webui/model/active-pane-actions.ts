/// The workspace operations that both the palette's commands and the
/// keyboard shortcuts run; a pane operation acts on the pane that has the
/// focus when it runs.

import type { Workspace } from './workspace.svelte';

export function activePaneActions(store: Workspace) {
  const pane = () => store.panes.activeEditorPane;
  return {
    createBlankNote: () => store.panes.createBlankNote({ pane: pane() }),
    createEditorTab: () => store.panes.createEditorTab(pane()),
    openNoteSearch: () => store.search.openNoteSearch(pane()),
    saveCurrentVersion: () => store.history.saveCurrentVersion(),
    deleteNote: () => store.moves.deleteNoteForPane(pane()),
    archiveNote: () => store.moves.archiveNoteForPane(pane()),
    togglePinNote: () => store.actions.togglePinNoteForPane(pane()),
    exportNote: () => store.actions.exportNoteForPane(pane()),
    openNoteStats: () => store.actions.openNoteStats(pane()),
    printNote: () => store.actions.printNoteForPane(pane()),
    showNoteInFinder: () => store.actions.showNoteInFinderForPane(pane()),
    toggleSidebars: () => store.chrome.toggleSidebars(),
    toggleHistory: () => store.history.toggleHistory(pane()),
    splitRight: () => store.panes.splitRight(),
    splitDown: () => store.panes.splitDown(),
    closeSplit: () => store.panes.closeSplit(pane()),
    openSettings: () => store.chrome.openSettings()
  };
}
