/// The records of the panes' tabs and of the extra panes, as the tab strips
/// and tag bars show them, and the rules that make and re-point a tab.

import { newTabId } from './ids';
import type { PaneId } from './split-layout';

export interface EditorTab {
  id: string;
  noteId: string;
}

/// An extra split pane.
export interface ExtraPane {
  id: string;
  noteId: string;
  tagInput: string;
  tabs: EditorTab[];
  activeTabId: string;
  searchOpen: boolean;
  searchQuery: string;
  searchFocusToken: number;
  isLoading: boolean;
}

/// A tab with its note's title, for the tab strips.
export interface EditorTabView extends EditorTab {
  title: string;
  /// "Conflict copy of ..." when the tab's note is a conflict copy.
  conflict?: string;
}

/// What the tab strip and tag bar of an extra pane show.
export interface ExtraPaneView {
  id: string;
  tabs: EditorTabView[];
  activeTabId: string;
  tags: string[];
  searchOpen: boolean;
  searchQuery: string;
  searchFocusToken: number;
}

/// The tabs with the active one showing the note.
export function showInActiveTab(tabs: EditorTab[], activeId: string, noteId: string): EditorTab[] {
  return tabs.map((tab) => (tab.id === activeId ? { ...tab, noteId } : tab));
}

/// A new tab of a pane on the note.
export function newPaneTab(pane: PaneId, noteId: string): EditorTab {
  return { id: newTabId(pane === 'primary' ? 'tab' : pane === 'secondary' ? 'tab-secondary' : `tab-${pane}`), noteId };
}
