/// One editor pane as a value: its tabs and active tab, the note it shows
/// and how (editable, a saved version, or read-only from the archive or
/// Recently Deleted), its tag field, its search bar, whether its title-bar
/// actions are hidden and the version diff it shows. `Panes` keeps one
/// record per pane and replaces it whole on every change; what sets one
/// pane apart from another is read from the record's `primary` and `full`
/// flags.

import { newTabId } from './ids';
import type { PaneId } from './split-layout';
import type { DiffLine } from './text-diff';

export interface EditorTab {
  readonly id: string;
  readonly noteId: string;
}

/// A tab with its note's title, for the tab strips.
export interface EditorTabView extends EditorTab {
  readonly title: string;
  /// "Conflict copy of ..." when the tab's note is a conflict copy.
  readonly conflict?: string;
}

/// How a pane shows its note: editable, a saved version of it, or the note
/// read-only from the archive or from Recently Deleted.
export type PaneShows = 'note' | 'version' | 'archived' | 'deleted';

/// A pane's search bar: whether it is open, its query, and the token whose
/// every rise gives its input the focus.
export interface NoteSearchState {
  readonly open: boolean;
  readonly query: string;
  readonly focusToken: number;
}

export interface Pane {
  readonly id: PaneId;
  /// The first pane, which never closes. It alone opens archived and
  /// deleted notes (read-only) and counts its text's statistics; a note
  /// opened in it flushes every pending save and closes the history panel.
  readonly primary: boolean;
  /// A full pane (the primary and the second pane) shows versions of its
  /// note for the history panel, hides its title-bar actions on its own, its
  /// menu pins, archives and deletes its note, and after a delete it goes on
  /// with the note of its first tab. The further split panes are light: they
  /// have none of these, and their title-bar flag follows the primary
  /// pane's.
  readonly full: boolean;
  readonly tabs: readonly EditorTab[];
  readonly activeTabId: string;
  readonly noteId: string;
  /// The tag field's text.
  readonly tagInput: string;
  readonly search: NoteSearchState;
  /// Whether the title-bar actions are hidden (focus mode).
  readonly barsHidden: boolean;
  readonly shows: PaneShows;
  /// The diff the pane shows beside the history panel, when there is one.
  readonly diff: readonly DiffLine[] | undefined;
}

/// The id of the primary pane.
export const primaryPaneId: PaneId = 'primary';

/// The id of the second pane, the first one a split opens.
export const secondPaneId: PaneId = 'secondary';

/// The search bar of a new pane: closed and empty.
export const closedSearch: NoteSearchState = { open: false, query: '', focusToken: 0 };

/// A new pane on the note, in one tab with the given id.
export function newPane(id: PaneId, noteId: string, tagInput: string, tabId: string, barsHidden: boolean): Pane {
  return {
    id,
    primary: id === primaryPaneId,
    full: id === primaryPaneId || id === secondPaneId,
    tabs: [{ id: tabId, noteId }],
    activeTabId: tabId,
    noteId,
    tagInput,
    search: closedSearch,
    barsHidden,
    shows: 'note',
    diff: undefined
  };
}

/// A new tab of a pane on the note: "tab-…" in the primary pane, else
/// "tab-" followed by the pane id and "-…".
export function newPaneTab(pane: PaneId, noteId: string): EditorTab {
  return { id: newTabId(pane === primaryPaneId ? 'tab' : `tab-${pane}`), noteId };
}

/// The tabs with the active one showing the note.
export function showInActiveTab(tabs: readonly EditorTab[], activeId: string, noteId: string): EditorTab[] {
  return tabs.map((tab) => (tab.id === activeId ? { ...tab, noteId } : tab));
}
