/// What one pane's chrome shows, read from the pane's record in the
/// workspace store: its tabs, tags and labels, whether its bars are
/// read-only, and which note actions its menu offers.

import { formatShortcut, shortcutLabel, shortcutSpokenLabel } from '$editor';
import type { EditorTabView, Pane, PaneId, Workspace } from '$model/workspace.svelte';

/// The names of a pane's parts for assistive technology.
export interface PaneLabels {
  stack: string;
  tags: string;
  search: string;
  diff: string;
}

const primaryLabels: PaneLabels = { stack: 'Primary editor pane', tags: 'Note tags', search: 'Search current note', diff: 'Version diff' };
const secondLabels: PaneLabels = {
  stack: 'Secondary editor pane',
  tags: 'Second note tags',
  search: 'Search second note',
  diff: 'Second editor version diff'
};
const splitLabels: PaneLabels = { ...secondLabels, stack: 'Split editor pane', tags: 'Split note tags' };

/// The labels of a pane: the primary pane's, the second pane's, or those of
/// a further split pane.
export function paneLabels(store: Workspace, pane: PaneId): PaneLabels {
  const record = store.panes.pane(pane);
  return record?.primary ? primaryLabels : record?.full ? secondLabels : splitLabels;
}

export function paneTabs(store: Workspace, pane: PaneId): { tabs: EditorTabView[]; activeTabId: string } {
  return { tabs: store.panes.tabViews(pane), activeTabId: store.panes.pane(pane)?.activeTabId ?? '' };
}

/// The pane's tags as its tag field holds them.
export function paneTags(store: Workspace, pane: PaneId): string[] {
  return store.panes.paneTags(pane);
}

/// The first pane whose search bar is open: the primary pane, the second
/// pane, then the extra panes in order.
export function firstOpenSearchPane(store: Workspace): PaneId | undefined {
  return store.panes.paneIds().find((pane) => store.panes.noteSearch(pane).open);
}

/// Whether the pane's title-bar actions are hidden (focus mode).
export function titlebarHidden(store: Workspace, pane: PaneId): boolean {
  return (store.panes.pane(pane) ?? store.panes.primary).barsHidden;
}

/// Whether a pane shows a version comparison: while the pane has a diff,
/// that of a saved version or, with the panel open, that of the current
/// text against the newest version.
export function showsComparison(store: Workspace, pane: PaneId): boolean {
  return store.panes.pane(pane)?.diff !== undefined;
}

function showsReadOnlyNote(record: Pane | undefined): boolean {
  return record?.shows === 'archived' || record?.shows === 'deleted';
}

/// The tag bar is read-only over a comparison and over an archived or
/// deleted note.
export function tagsReadOnly(store: Workspace, pane: PaneId): boolean {
  return showsComparison(store, pane) || showsReadOnlyNote(store.panes.pane(pane));
}

export interface NoteActionItem {
  label: string;
  icon: string;
  /// The shortcut's symbol text and spoken label, when it has one.
  shortcut?: { symbol: string; spoken: string };
  disabled?: boolean;
  danger?: boolean;
  /// Archive, delete and the restore items act on the pane without making
  /// it active first.
  keepsActivePane?: boolean;
  run: () => unknown;
}

function shortcutOf(id: string | undefined) {
  return id ? { symbol: formatShortcut(id, 'symbol'), spoken: shortcutSpokenLabel(id) } : undefined;
}

/// The items of a pane's note actions menu, top to bottom.
export function noteActionItems(store: Workspace, pane: PaneId): NoteActionItem[] {
  const record = store.panes.pane(pane);
  const full = record?.full ?? false;
  const item = (label: string, icon: string, shortcut: string | undefined, run: () => unknown, extra: Partial<NoteActionItem> = {}) => ({
    label,
    icon,
    shortcut: shortcutOf(shortcut),
    run,
    ...extra
  });
  const items: NoteActionItem[] = [
    item('Split Right', 'split-right', 'split-right', () => store.panes.splitRight(), { disabled: !store.panes.canSplitRight }),
    item('Split Down', 'split-down', 'split-down', () => store.panes.splitDown(), { disabled: !store.panes.canSplitRight })
  ];
  if (store.panes.canCloseSplit) items.push(item('Close Split', 'close-split', 'close-split', () => store.panes.closeSplit(pane)));
  items.push(item('Enter Focus Mode', 'focus', 'focus-mode', () => store.chrome.enterFocusMode()));
  if (full) {
    items.push(item('Version History', 'history', 'version-history', () => store.history.toggleHistory(pane)));
  }
  items.push(
    item('Export...', 'export', 'export-note', () => store.actions.exportNoteForPane(pane)),
    item('Print', 'print', 'print-note', () => store.actions.printNoteForPane(pane)),
    item('Stats', 'stats', 'note-stats', () => store.actions.openNoteStats(pane)),
    item(shortcutLabel('show-in-finder'), 'finder', 'show-in-finder', () => store.actions.showNoteInFinderForPane(pane))
  );
  if (!full) return items;
  if (showsReadOnlyNote(record)) {
    items.push(item('Restore Note', 'restore', undefined, () => store.moves.restoreReadOnlyNoteForPane(pane), { keepsActivePane: true }));
    if (record?.shows === 'deleted') {
      items.push(
        item('Permanently Delete Note', 'trash', undefined, () => store.moves.requestPermanentDeleteSelectedNote(), {
          keepsActivePane: true,
          danger: true
        })
      );
    }
    return items;
  }
  items.push(
    item(store.panes.isNotePinnedForPane(pane) ? 'Unpin Note' : 'Pin to Top', 'pin', 'pin-note', () => store.actions.togglePinNoteForPane(pane)),
    item('Archive Note', 'archive', 'archive-note', () => store.moves.archiveNoteForPane(pane), { keepsActivePane: true }),
    item('Delete Note', 'trash', 'delete-note', () => store.moves.deleteNoteForPane(pane), { keepsActivePane: true, danger: true })
  );
  return items;
}
