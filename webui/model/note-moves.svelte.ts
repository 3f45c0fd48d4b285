/// Moving notes between the lists: archiving and deleting a live note (from
/// a pane or the note list) with what each pane shows afterwards, restoring
/// an archived or deleted note, removing a deleted note for good, and the
/// two dialogs of read-only notes (restore on an attempt to edit, and the
/// confirmation of a permanent delete). The library moves the note between
/// its lists; this decides what each pane shows afterwards. It reaches the
/// notes, the panes and the history only through `MoveParts`.

import { filterIds } from './filters';
import type { PageNote } from './note';
import type { LibraryReads, NoteLibrary, StoredList } from './note-library.svelte';
import { newPaneTab, primaryPaneId, type EditorTab } from './pane';
import type { Panes } from './panes.svelte';
import type { PaneId } from './split-layout';
import type { VersionHistory } from './version-history.svelte';

type MoveKind = 'delete' | 'archive';

/// What the moves need of the other parts.
export interface MoveParts {
  readonly library: LibraryReads & Pick<NoteLibrary, 'moveTo' | 'restoreFrom' | 'removeForGood' | 'selectFilter'>;
  readonly panes: Pick<
    Panes,
    | 'selectedNote'
    | 'selectedNoteId'
    | 'primary'
    | 'pane'
    | 'paneIds'
    | 'paneNote'
    | 'paneNoteId'
    | 'tabsOf'
    | 'closeTabsOf'
    | 'setTabs'
    | 'retargetTabs'
    | 'open'
    | 'openInTab'
    | 'openBlankNote'
    | 'leaveMissingNotes'
    | 'leaveVersion'
  >;
  readonly history: Pick<VersionHistory, 'primaryNoteOpened'>;
}

export class NoteMoves {
  readonly #parts: MoveParts;

  deletedEditDialogOpen = $state(false);
  deletedEditError = $state('');
  permanentDeleteDialogOpen = $state(false);
  permanentDeleteError = $state('');

  constructor(parts: MoveParts) {
    this.#parts = parts;
  }

  /// Moves the note of a pane to Recently Deleted; the pane then shows
  /// another note.
  deleteNoteForPane(pane: PaneId): Promise<void> {
    return this.#moveNoteForPane(pane, 'delete');
  }

  /// Moves the note of a pane to the archive; the pane then shows another
  /// note.
  archiveNoteForPane(pane: PaneId): Promise<void> {
    return this.#moveNoteForPane(pane, 'archive');
  }

  deleteNoteFromSidebar(note: PageNote): Promise<void> {
    return this.#moveNoteFromSidebar(note, 'delete');
  }

  archiveNoteFromSidebar(note: PageNote): Promise<void> {
    return this.#moveNoteFromSidebar(note, 'archive');
  }

  /// The restore dialog's action: returns the selected deleted note to the
  /// live list; a failure is shown in the dialog.
  restoreSelectedDeletedNote(): Promise<void> {
    return this.#restoreSelected('deleted');
  }

  restoreSelectedArchivedNote(): Promise<void> {
    return this.#restoreSelected('archived');
  }

  /// Restores the read-only note of the primary pane (archived or deleted).
  restoreSelectedReadOnlyNote(): Promise<void> {
    return this.#restoreSelected(this.#parts.panes.primary.shows === 'archived' ? 'archived' : 'deleted');
  }

  /// Only the primary pane shows read-only notes; other panes do nothing.
  restoreReadOnlyNoteForPane(pane: PaneId): Promise<void> {
    return this.#parts.panes.pane(pane)?.primary ? this.restoreSelectedReadOnlyNote() : Promise.resolve();
  }

  /// An attempt to type into the primary pane's read-only note: opens the
  /// restore dialog. Answers whether the input must be stopped.
  requestReadOnlyEdit(): boolean {
    const { panes } = this.#parts;
    const { shows } = panes.primary;
    if (shows !== 'deleted' && shows !== 'archived') return false;
    this.deletedEditError = '';
    this.deletedEditDialogOpen = true;
    return true;
  }

  closeDeletedEditDialog(): void {
    this.deletedEditDialogOpen = false;
    this.deletedEditError = '';
  }

  requestPermanentDeleteSelectedNote(): void {
    if (!this.#parts.library.storedNote('deleted', this.#parts.panes.selectedNoteId)) return;
    this.permanentDeleteError = '';
    this.permanentDeleteDialogOpen = true;
  }

  closePermanentDeleteDialog(): void {
    this.permanentDeleteDialogOpen = false;
    this.permanentDeleteError = '';
  }

  /// Removes the selected deleted note for good; a failure is shown in the
  /// confirmation dialog.
  async permanentlyDeleteSelectedNote(): Promise<void> {
    const { library, panes } = this.#parts;
    const note = library.storedNote('deleted', panes.selectedNoteId);
    if (!note) {
      this.permanentDeleteDialogOpen = false;
      return;
    }
    try {
      await library.removeForGood(note.id);
    } catch (error) {
      this.permanentDeleteError = String(error);
      return;
    }
    const index = this.#activeTabIndex();
    const remaining = this.#dropPrimaryTabsOf(note.id);
    this.closeDeletedEditDialog();
    this.closePermanentDeleteDialog();
    // Every way on opens a note in the primary pane, which ends the
    // deleted note's read-only view.
    if (remaining.length > 0) {
      const tab = remaining[Math.min(index, remaining.length - 1)];
      const shown = library.liveNote(tab.noteId) ?? library.storedNote('deleted', tab.noteId);
      if (shown) {
        panes.openInTab(primaryPaneId, tab.id, shown);
        return;
      }
    }
    const single = (shown: PageNote) => {
      const tab = newPaneTab(primaryPaneId, shown.id);
      panes.setTabs(primaryPaneId, [tab]);
      panes.openInTab(primaryPaneId, tab.id, shown);
    };
    if (library.selectedTagId === filterIds.recentlyDeleted && library.recentlyDeletedNotes.length > 0) single(library.recentlyDeletedNotes[0]);
    else {
      library.selectFilter(filterIds.all);
      if (library.notes.length > 0) single(library.notes[0]);
      else panes.openBlankNote(primaryPaneId, true);
    }
  }

  // The index of the primary pane's active tab (0 when none is).
  #activeTabIndex(): number {
    const { panes } = this.#parts;
    return Math.max(0, panes.primary.tabs.findIndex((tab) => tab.id === panes.primary.activeTabId));
  }

  // Closes the primary pane's tabs of a note; answers the tabs left.
  #dropPrimaryTabsOf(id: string): EditorTab[] {
    const { panes } = this.#parts;
    const remaining = panes.tabsOf(primaryPaneId).filter((tab) => tab.noteId !== id);
    panes.setTabs(primaryPaneId, remaining);
    return remaining;
  }

  #moveNote(id: string, kind: MoveKind): Promise<boolean> {
    return this.#parts.library.moveTo(id, kind === 'delete' ? 'deleted' : 'archived');
  }

  async #moveSelectedNote(kind: MoveKind): Promise<void> {
    const { library, panes } = this.#parts;
    const note = panes.selectedNote;
    const filter = library.selectedTagId;
    if (!note || !library.isLive(note.id)) return;
    if (!(await this.#moveNote(note.id, kind))) return;
    const index = this.#activeTabIndex();
    const remaining = this.#dropPrimaryTabsOf(note.id);
    this.#parts.history.primaryNoteOpened();
    const kept: string[] = kind === 'delete' ? [filterIds.recentlyDeleted] : [filterIds.recentlyDeleted, filterIds.archived];
    let next = kept.includes(filter) ? undefined : library.notesForFilter(filter)[0];
    if (!next) {
      library.selectFilter(filterIds.all);
      next = library.notesForFilter(filterIds.all)[0];
    }
    if (next) this.#showNextNote(next, remaining, index);
    else panes.openBlankNote(primaryPaneId, true);
    panes.leaveMissingNotes();
  }

  // Shows a note in the primary pane after its note left: in a remaining
  // tab that shows it, else in the tab at the remembered place, else in a
  // new tab.
  #showNextNote(note: PageNote, remaining: EditorTab[], index: number): void {
    const { panes } = this.#parts;
    const showing = remaining.find((tab) => tab.noteId === note.id);
    if (showing) panes.openInTab(primaryPaneId, showing.id, note);
    else if (remaining.length > 0) {
      const tab = remaining[Math.min(index, remaining.length - 1)];
      panes.setTabs(primaryPaneId, remaining.map((each) => (each.id === tab.id ? { ...each, noteId: note.id } : each)));
      panes.openInTab(primaryPaneId, tab.id, note);
    } else {
      const tab = newPaneTab(primaryPaneId, note.id);
      panes.setTabs(primaryPaneId, [tab]);
      panes.openInTab(primaryPaneId, tab.id, note);
    }
  }

  async #moveNoteForPane(pane: PaneId, kind: MoveKind): Promise<void> {
    const { library, panes } = this.#parts;
    if (panes.pane(pane)?.primary) return this.#moveSelectedNote(kind);
    const note = panes.paneNote(pane);
    if (!note || !library.isLive(note.id)) return;
    if (note.id === panes.selectedNoteId) return this.#moveSelectedNote(kind);
    if (!(await this.#moveNote(note.id, kind))) return;
    const record = panes.pane(pane);
    if (!record) return;
    const tabs = record.tabs.filter((tab) => tab.noteId !== note.id);
    panes.setTabs(pane, tabs);
    panes.leaveVersion(pane);
    // After a delete a full pane shows its first tab's note, or a new blank
    // note when no note is left.
    const deletedInFull = kind === 'delete' && record.full;
    const shown =
      (deletedInFull && tabs[0] && library.liveNote(tabs[0].noteId)) ||
      (library.notes.find((each) => each.id !== panes.selectedNoteId) ?? library.notes[0]);
    if (shown) this.#showInPaneTab(pane, tabs, shown);
    else if (deletedInFull) panes.openBlankNote(pane, true);
    panes.leaveMissingNotes();
  }

  // The first remaining tab of a pane (or a new one) shows the note.
  #showInPaneTab(pane: PaneId, tabs: EditorTab[], note: PageNote): void {
    const { panes } = this.#parts;
    const tab = tabs[0] ?? newPaneTab(pane, note.id);
    panes.setTabs(pane, tabs.length > 0 ? tabs : [tab]);
    panes.openInTab(pane, tab.id, note);
  }

  async #moveNoteFromSidebar(note: PageNote, kind: MoveKind): Promise<void> {
    const { library, panes } = this.#parts;
    const showing = panes.paneIds().find((pane) => panes.paneNoteId(pane) === note.id);
    if (showing !== undefined) return this.#moveNoteForPane(showing, kind);
    if (!library.isLive(note.id) || !(await this.#moveNote(note.id, kind))) return;
    // No pane shows the note; its tabs close.
    panes.closeTabsOf(note.id);
    panes.leaveMissingNotes();
  }

  async #restoreSelected(kind: StoredList): Promise<void> {
    const { library, panes } = this.#parts;
    const note = library.storedNote(kind, panes.selectedNoteId);
    if (!note) {
      this.deletedEditDialogOpen = false;
      return;
    }
    let answer: PageNote;
    try {
      answer = await library.restoreFrom(kind, note.id);
    } catch (error) {
      this.deletedEditError = String(error);
      return;
    }
    panes.retargetTabs(note.id, answer.id);
    library.selectFilter(filterIds.all);
    this.deletedEditDialogOpen = false;
    this.deletedEditError = '';
    // Opening the restored note ends its read-only view.
    panes.open(primaryPaneId, answer);
  }
}
