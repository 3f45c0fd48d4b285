/// What one pane's chrome shows, read from the workspace store: its tabs,
/// tags and labels, whether its bars are read-only, and which note actions
/// its menu offers.

import { formatShortcut, shortcutLabel, shortcutSpokenLabel } from '$editor';
import { parseTagInput } from '$model';
import type { EditorTabView, PaneId, Workspace } from '$model/workspace.svelte';

export type PaneKind = 'primary' | 'secondary' | 'extra';

export function paneKind(pane: PaneId): PaneKind {
  return pane === 'primary' || pane === 'secondary' ? pane : 'extra';
}

export const stackLabels: Record<PaneKind, string> = {
  primary: 'Primary editor pane',
  secondary: 'Secondary editor pane',
  extra: 'Split editor pane'
};

export const tagBarLabels: Record<PaneKind, string> = {
  primary: 'Note tags',
  secondary: 'Second note tags',
  extra: 'Split note tags'
};

export function paneTabs(store: Workspace, pane: PaneId): { tabs: EditorTabView[]; activeTabId: string } {
  if (pane === 'primary') return { tabs: store.panes.editorTabsView, activeTabId: store.panes.activeTabId };
  if (pane === 'secondary') return { tabs: store.panes.secondaryEditorTabsView, activeTabId: store.panes.secondaryActiveTabId };
  const extra = store.panes.extraSplitPaneViews.find((each) => each.id === pane);
  return { tabs: extra?.tabs ?? [], activeTabId: extra?.activeTabId ?? '' };
}

/// The pane's tags as its tag field holds them.
export function paneTags(store: Workspace, pane: PaneId): string[] {
  if (pane === 'primary') return store.panes.currentTags;
  if (pane === 'secondary') return store.panes.secondaryTags;
  return store.panes.extraSplitPaneViews.find((each) => each.id === pane)?.tags ?? parseTagInput('');
}

/// The first pane whose search bar is open: the primary pane, the second
/// pane, then the extra panes in order.
export function firstOpenSearchPane(store: Workspace): PaneId | undefined {
  const panes: PaneId[] = ['primary', ...(store.panes.splitOpen ? ['secondary' as const] : []), ...store.panes.extraPanes.map((extra) => extra.id)];
  return panes.find((pane) => store.search.noteSearch(pane).open);
}

/// Whether the pane's title-bar actions are hidden (focus mode); extra
/// panes follow the primary one.
export function titlebarHidden(store: Workspace, pane: PaneId): boolean {
  return pane === 'secondary' ? store.chrome.secondaryTitlebarActionsHidden : store.chrome.titlebarActionsHidden;
}

/// Whether a pane shows a version comparison: while the pane has a diff,
/// that of a saved version or, with the panel open, that of the current
/// text against the newest version.
export function showsComparison(store: Workspace, pane: PaneId): boolean {
  if (pane === 'primary') return store.history.versionDiff !== undefined;
  if (pane === 'secondary') return store.history.secondaryVersionDiff !== undefined;
  return false;
}

/// The tag bar is read-only over a comparison and over the primary pane's
/// archived or deleted note.
export function tagsReadOnly(store: Workspace, pane: PaneId): boolean {
  if (pane === 'primary') return showsComparison(store, pane) || store.panes.isViewingArchivedNote || store.panes.isViewingDeletedNote;
  return showsComparison(store, pane);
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
  const kind = paneKind(pane);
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
  if (kind !== 'extra') {
    items.push(item('Version History', 'history', 'version-history', () => store.history.toggleHistory(pane)));
  }
  items.push(
    item('Export...', 'export', 'export-note', () => store.actions.exportNoteForPane(pane)),
    item('Print', 'print', 'print-note', () => store.actions.printNoteForPane(pane)),
    item('Stats', 'stats', 'note-stats', () => store.actions.openNoteStats(pane)),
    item(shortcutLabel('show-in-finder'), 'finder', 'show-in-finder', () => store.actions.showNoteInFinderForPane(pane))
  );
  if (kind === 'extra') return items;
  const readOnly = kind === 'primary' && (store.panes.isViewingArchivedNote || store.panes.isViewingDeletedNote);
  if (readOnly) {
    items.push(item('Restore Note', 'restore', undefined, () => store.moves.restoreReadOnlyNoteForPane(pane), { keepsActivePane: true }));
    if (store.panes.isViewingDeletedNote) {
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
