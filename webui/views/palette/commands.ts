/// The command palette's command list, built afresh from the workspace's
/// state: what the titles and conditions read, and what each command runs.

import { formatShortcut, platformNames, shortcutLabel } from '$editor';
import { filterIds, pluralTypeLabel, type RecordTypeSummary } from '$model';
import type { PaletteCommand } from './search';

/// The state the command list reads.
export interface PaletteState {
  isMobile: boolean;
  recordTypeSummaries: readonly RecordTypeSummary[];
  /// The active pane's note is pinned.
  activeNotePinned: boolean;
  sidebarsCollapsed: boolean;
  showFormatBar: boolean;
  editingMode: 'markdown' | 'rich';
  canSplitRight: boolean;
  canCloseSplit: boolean;
}

/// What the commands run. Pane operations act on the active pane.
export interface PaletteActions {
  selectTag(filter: string): unknown;
  selectRecordType(type: string): unknown;
  selectTodos(): unknown;
  createBlankNote(): unknown;
  createEditorTab(): unknown;
  openNoteSearch(): unknown;
  saveCurrentVersion(): unknown;
  deleteNote(): unknown;
  archiveNote(): unknown;
  togglePinNote(): unknown;
  exportNote(): unknown;
  openNoteStats(): unknown;
  printNote(): unknown;
  showNoteInFinder(): unknown;
  toggleSidebars(): unknown;
  setShowFormatBar(show: boolean): unknown;
  toggleHistory(): unknown;
  splitRight(): unknown;
  splitDown(): unknown;
  closeSplit(): unknown;
  enterFocusMode(): unknown;
  openKeyboardShortcuts(): unknown;
  setEditorFontFamily(family: 'sans' | 'serif' | 'mono'): unknown;
  setEditorEditingMode(mode: 'markdown' | 'rich'): unknown;
  setAppTheme(theme: 'auto' | 'light' | 'dark'): unknown;
  openSettings(): unknown;
}

const shortcut = (id: string) => formatShortcut(id, 'palette');

/// The palette commands in their fixed order.
export function paletteCommands(state: PaletteState, actions: PaletteActions): PaletteCommand[] {
  const rich = state.editingMode === 'rich';
  const desktop = <T>(command: T): T[] => (state.isMobile ? [] : [command]);
  return [
    { id: 'go-all-notes', title: 'All Notes', subtitle: 'Show every live note', run: () => actions.selectTag(filterIds.all) },
    {
      id: 'go-all-collections',
      title: 'All Collections',
      subtitle: 'Show every markdown record',
      run: () => actions.selectRecordType('all')
    },
    { id: 'go-all-todos', title: 'All Todos', subtitle: 'Show tasks across your notes', run: () => actions.selectTodos() },
    { id: 'go-archived', title: 'Archived', subtitle: 'Show archived notes', run: () => actions.selectTag(filterIds.archived) },
    {
      id: 'go-recently-deleted',
      title: 'Recently Deleted',
      subtitle: 'Show notes waiting to be restored or removed',
      run: () => actions.selectTag(filterIds.recentlyDeleted)
    },
    ...state.recordTypeSummaries.map(({ type, count }) => ({
      id: `go-collection-${type}`,
      title: pluralTypeLabel(type),
      subtitle: `${count} ${count === 1 ? 'record' : 'records'}`,
      run: () => actions.selectRecordType(type)
    })),
    {
      id: 'new-note',
      title: 'New Note',
      subtitle: 'Create a blank note in the active pane',
      shortcut: shortcut('new-note'),
      run: () => actions.createBlankNote()
    },
    {
      id: 'new-tab',
      title: 'New Tab',
      subtitle: 'Open a blank note in a new tab',
      shortcut: shortcut('new-tab'),
      run: () => actions.createEditorTab()
    },
    {
      id: 'search-note',
      title: 'Search Current Note',
      subtitle: 'Find text in the active editor pane',
      shortcut: shortcut('search-note'),
      run: () => actions.openNoteSearch()
    },
    {
      id: 'save-version',
      title: 'Save Version',
      subtitle: 'Capture a manual snapshot of the active note',
      shortcut: shortcut('save-version'),
      run: () => actions.saveCurrentVersion()
    },
    {
      id: 'delete-note',
      title: 'Delete Note',
      subtitle: 'Move the active note to Recently Deleted',
      shortcut: shortcut('delete-note'),
      run: () => actions.deleteNote()
    },
    {
      id: 'archive-note',
      title: 'Archive Note',
      subtitle: 'Move the active note to Archive',
      shortcut: shortcut('archive-note'),
      run: () => actions.archiveNote()
    },
    {
      id: 'pin-note',
      title: state.activeNotePinned ? 'Unpin Note' : 'Pin Note',
      subtitle: 'Pin the active note to the top of the notes list',
      shortcut: shortcut('pin-note'),
      run: () => actions.togglePinNote()
    },
    {
      id: 'export-note',
      title: 'Export Note...',
      subtitle: 'Save the active note as a PDF',
      shortcut: shortcut('export-note'),
      run: () => actions.exportNote()
    },
    {
      id: 'note-stats',
      title: 'Stats',
      subtitle: 'Word count, characters, and dates for the active note',
      shortcut: shortcut('note-stats'),
      run: () => actions.openNoteStats()
    },
    ...desktop({
      id: 'print-note',
      title: 'Print',
      subtitle: 'Print the active note',
      shortcut: shortcut('print-note'),
      run: () => actions.printNote()
    }),
    ...desktop({
      id: 'show-in-finder',
      title: shortcutLabel('show-in-finder'),
      subtitle: `Reveal the active note's file in ${platformNames().fileManager}`,
      shortcut: shortcut('show-in-finder'),
      run: () => actions.showNoteInFinder()
    }),
    {
      id: 'toggle-sidebar',
      title: state.sidebarsCollapsed ? 'Show Sidebar' : 'Hide Sidebar',
      subtitle: 'Toggle the tags and notes sidebars',
      shortcut: shortcut('toggle-sidebar'),
      run: () => actions.toggleSidebars()
    },
    ...desktop({
      id: 'toggle-format-bar',
      title: state.showFormatBar ? 'Hide Formatting Bar' : 'Show Formatting Bar',
      subtitle: "Toggle the editor's bottom formatting bar",
      run: () => actions.setShowFormatBar(!state.showFormatBar)
    }),
    {
      id: 'version-history',
      title: 'Version History',
      subtitle: 'Open or close the active note history',
      shortcut: shortcut('version-history'),
      run: () => actions.toggleHistory()
    },
    {
      id: 'split-right',
      title: 'Split Right',
      subtitle: 'Open a new editor pane to the right',
      shortcut: shortcut('split-right'),
      disabled: !state.canSplitRight,
      run: () => actions.splitRight()
    },
    {
      id: 'split-down',
      title: 'Split Down',
      subtitle: 'Open a new editor pane below',
      shortcut: shortcut('split-down'),
      disabled: !state.canSplitRight,
      run: () => actions.splitDown()
    },
    {
      id: 'close-split',
      title: 'Close Split',
      subtitle: 'Close the active split pane',
      shortcut: shortcut('close-split'),
      disabled: !state.canCloseSplit,
      run: () => actions.closeSplit()
    },
    {
      id: 'focus-mode',
      title: 'Enter Focus Mode',
      subtitle: 'Collapse chrome and focus the editor',
      shortcut: shortcut('focus-mode'),
      run: () => actions.enterFocusMode()
    },
    {
      id: 'keyboard-shortcuts',
      title: 'Keyboard Shortcuts',
      subtitle: 'Show all available keyboard shortcuts',
      run: () => actions.openKeyboardShortcuts()
    },
    { id: 'font-sans', title: 'Switch Font to Sans', subtitle: 'Use DM Sans in the editor', run: () => actions.setEditorFontFamily('sans') },
    {
      id: 'font-serif',
      title: 'Switch Font to Serif',
      subtitle: 'Use Literata in the editor',
      run: () => actions.setEditorFontFamily('serif')
    },
    {
      id: 'font-mono',
      title: 'Switch Font to Mono',
      subtitle: 'Use Commit Mono in the editor',
      run: () => actions.setEditorFontFamily('mono')
    },
    {
      id: 'toggle-editing-mode',
      title: rich ? 'Switch to Markdown Mode' : 'Switch to Rich Text Mode',
      subtitle: rich ? 'Show markdown formatting characters while editing' : 'Hide markdown formatting characters while editing',
      run: () => actions.setEditorEditingMode(rich ? 'markdown' : 'rich')
    },
    {
      id: 'theme-auto',
      title: 'Switch Theme to Auto',
      subtitle: 'Follow the system light or dark appearance',
      run: () => actions.setAppTheme('auto')
    },
    { id: 'theme-light', title: 'Switch Theme to Light', subtitle: "Use Solvane's light appearance", run: () => actions.setAppTheme('light') },
    { id: 'theme-dark', title: 'Switch Theme to Dark', subtitle: "Use Solvane's dark appearance", run: () => actions.setAppTheme('dark') },
    { id: 'settings', title: 'Settings', subtitle: 'Open Solvane settings', shortcut: shortcut('settings'), run: () => actions.openSettings() }
  ];
}
