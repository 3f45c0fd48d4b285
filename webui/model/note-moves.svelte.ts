/// Moving notes between the lists: archiving and deleting a live note (from
/// a pane or the note list) with what each pane shows afterwards, restoring
/// an archived or deleted note, removing a deleted note for good, and the
/// two dialogs of read-only notes (restore on an attempt to edit, and the
/// confirmation of a permanent delete). It reaches the notes, the panes and
/// the history only through `MoveParts`.
///
/// A move runs under the queue's per-note lock, so that no save of the note
/// overlaps it.

import { filterIds } from './filters';
import type { NativeApi } from './native-bridge';
import type { PageNote } from './note';
import type { LibraryReads, NoteLibrary } from './note-library.svelte';
import { newPaneTab, type EditorTab, type Panes } from './panes.svelte';
import type { PaneId } from './split-layout';
import type { VersionHistory } from './version-history.svelte';

type MoveKind = 'delete' | 'archive';

/// What the moves need of the other parts.
export interface MoveParts {
  readonly library: LibraryReads & Pick<NoteLibrary, 'putStoredFirst' | 'dropLive'>;
  readonly panes: Pick<
    Panes,
    | 'selectedNote'
    | 'selectedNoteId'
    | 'editorTabs'
    | 'activeTabId'
    | 'splitOpen'
    | 'secondaryNoteId'
    | 'secondaryEditorTabs'
    | 'secondaryIsViewingVersion'
    | 'extraPanes'
    | 'isViewingDeletedNote'
    | 'isViewingArchivedNote'
    | 'paneNote'
    | 'tabsOf'
    | 'closeTabsOf'
    | 'setTabs'
    | 'updateExtra'
    | 'openInTab'
    | 'openNoteInPrimary'
    | 'openBlankNote'
    | 'leaveMissingNotes'
  >;
  readonly history: Pick<VersionHistory, 'primaryNoteOpened'>;
}

function findIn(list: readonly PageNote[], id: string): PageNote | undefined {
  return list.find((note) => note.id === id);
}

export class NoteMoves {
  readonly #parts: MoveParts;
  readonly #native: NativeApi;

  deletedEditDialogOpen = $state(false);
  deletedEditError = $state('');
  permanentDeleteDialogOpen = $state(false);
  permanentDeleteError = $state('');

  constructor(parts: MoveParts, native: NativeApi) {
    this.#parts = parts;
    this.#native = native;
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
    return this.#restoreSelected(this.#parts.panes.isViewingArchivedNote ? 'archived' : 'deleted');
  }

  /// Only the primary pane shows read-only notes; other panes do nothing.
  restoreReadOnlyNoteForPane(pane: PaneId): Promise<void> {
    return pane === 'primary' ? this.restoreSelectedReadOnlyNote() : Promise.resolve();
  }

  /// An attempt to type into the primary pane's read-only note: opens the
  /// restore dialog. Answers whether the input must be stopped.
  requestReadOnlyEdit(): boolean {
    const { panes } = this.#parts;
    if (!panes.isViewingDeletedNote && !panes.isViewingArchivedNote) return false;
    this.deletedEditError = '';
    this.deletedEditDialogOpen = true;
    return true;
  }

  closeDeletedEditDialog(): void {
    this.deletedEditDialogOpen = false;
    this.deletedEditError = '';
  }

  requestPermanentDeleteSelectedNote(): void {
    if (!findIn(this.#parts.library.recentlyDeletedNotes, this.#parts.panes.selectedNoteId)) return;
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
    const note = findIn(library.recentlyDeletedNotes, panes.selectedNoteId);
    if (!note) {
      this.permanentDeleteDialogOpen = false;
      return;
    }
    try {
      await this.#native.permanentlyDeleteDeletedNote(note.id);
    } catch (error) {
      this.permanentDeleteError = String(error);
      return;
    }
    const index = Math.max(0, panes.editorTabs.findIndex((tab) => tab.id === panes.activeTabId));
    library.recentlyDeletedNotes = library.recentlyDeletedNotes.filter((each) => each.id !== note.id);
    const remaining = panes.editorTabs.filter((tab) => tab.noteId !== note.id);
    panes.editorTabs = remaining;
    this.closeDeletedEditDialog();
    this.closePermanentDeleteDialog();
    panes.isViewingDeletedNote = false;
    if (remaining.length > 0) {
      const tab = remaining[Math.min(index, remaining.length - 1)];
      const shown = library.liveNote(tab.noteId) ?? findIn(library.recentlyDeletedNotes, tab.noteId);
      if (shown) {
        panes.openInTab('primary', tab.id, shown);
        return;
      }
    }
    const single = (shown: PageNote) => {
      const tab = newPaneTab('primary', shown.id);
      panes.editorTabs = [tab];
      panes.openInTab('primary', tab.id, shown);
    };
    if (library.selectedTagId === filterIds.recentlyDeleted && library.recentlyDeletedNotes.length > 0) single(library.recentlyDeletedNotes[0]);
    else {
      library.selectedTagId = filterIds.all;
      if (library.notes.length > 0) single(library.notes[0]);
      else panes.openBlankNote('primary', true);
    }
  }

  // Moves a live note to Recently Deleted or the archive: its pending save
  // is written first (a new note's first text too, so that it reaches
  // Recently Deleted instead of going for good), the move runs
  // while no save of the note can, and text typed during the move is
  // dropped with the note. Answers false when the move failed or the note
  // went away meanwhile; the page is then unchanged.
  async #moveNote(id: string, kind: MoveKind): Promise<boolean> {
    const { library } = this.#parts;
    const { queue } = library;
    if (queue.has(id)) {
      // An edit that could not be stored stays with the live note.
      if (!(await queue.flush(id)) || !library.isLive(id)) return false;
    } else {
      queue.cancel(id);
    }
    return queue.exclusive(id, async () => {
      if (!library.isLive(id)) return false;
      // A first save that was under way has made the note persisted.
      if (library.isPersisted(id)) {
        try {
          const answer = kind === 'delete' ? await this.#native.deleteNoteFile(id) : await this.#native.archiveNoteFile(id);
          if (answer.note) {
            const moved = answer.note;
            if (kind === 'delete') library.recentlyDeletedNotes = [moved, ...library.recentlyDeletedNotes.filter((each) => each.id !== moved.id)];
            else library.archivedNotes = [moved, ...library.archivedNotes.filter((each) => each.id !== moved.id)];
          }
        } catch {
          return false;
        }
      }
      queue.cancel(id);
      library.dropLive(id);
      return true;
    });
  }

  async #moveSelectedNote(kind: MoveKind): Promise<void> {
    const { library, panes } = this.#parts;
    const note = panes.selectedNote;
    const filter = library.selectedTagId;
    if (!note || !library.isLive(note.id)) return;
    if (!(await this.#moveNote(note.id, kind))) return;
    const tabs = panes.editorTabs;
    const index = Math.max(0, tabs.findIndex((tab) => tab.id === panes.activeTabId));
    const remaining = tabs.filter((tab) => tab.noteId !== note.id);
    panes.editorTabs = remaining;
    this.#parts.history.primaryNoteOpened();
    const kept: string[] = kind === 'delete' ? [filterIds.recentlyDeleted] : [filterIds.recentlyDeleted, filterIds.archived];
    let next = kept.includes(filter) ? undefined : library.notesForFilter(filter)[0];
    if (!next) {
      library.selectedTagId = filterIds.all;
      next = library.notesForFilter(filterIds.all)[0];
    }
    if (next) this.#showNextNote(next, remaining, index);
    else panes.openBlankNote('primary', true);
    panes.leaveMissingNotes();
  }

  // Shows a note in the primary pane after its note left: in a remaining
  // tab that shows it, else in the tab at the remembered place, else in a
  // new tab.
  #showNextNote(note: PageNote, remaining: EditorTab[], index: number): void {
    const { panes } = this.#parts;
    const showing = remaining.find((tab) => tab.noteId === note.id);
    if (showing) panes.activeTabId = showing.id;
    else if (remaining.length > 0) {
      const tab = remaining[Math.min(index, remaining.length - 1)];
      panes.editorTabs = remaining.map((each) => (each.id === tab.id ? { ...each, noteId: note.id } : each));
      panes.activeTabId = tab.id;
    } else {
      const tab = newPaneTab('primary', note.id);
      panes.editorTabs = [tab];
      panes.activeTabId = tab.id;
    }
    panes.openNoteInPrimary(note);
  }

  async #moveNoteForPane(pane: PaneId, kind: MoveKind): Promise<void> {
    const { library, panes } = this.#parts;
    if (pane === 'primary') return this.#moveSelectedNote(kind);
    const note = panes.paneNote(pane);
    if (!note || !library.isLive(note.id)) return;
    if (note.id === panes.selectedNoteId) return this.#moveSelectedNote(kind);
    if (!(await this.#moveNote(note.id, kind))) return;
    if (pane !== 'secondary' && !panes.extraPanes.some((each) => each.id === pane)) return;
    const tabs = panes.tabsOf(pane).filter((tab) => tab.noteId !== note.id);
    panes.setTabs(pane, tabs);
    if (pane === 'secondary') panes.secondaryIsViewingVersion = false;
    // After a delete the secondary pane shows its first tab's note, or a new
    // blank note when no note is left.
    const deletedInSecondary = kind === 'delete' && pane === 'secondary';
    const shown =
      (deletedInSecondary && tabs[0] && library.liveNote(tabs[0].noteId)) ||
      (library.notes.find((each) => each.id !== panes.selectedNoteId) ?? library.notes[0]);
    if (shown) this.#showInPaneTab(pane, tabs, shown);
    else if (deletedInSecondary) panes.openBlankNote(pane, true);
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
    if (note.id === panes.selectedNoteId) return this.#moveNoteForPane('primary', kind);
    if (panes.splitOpen && note.id === panes.secondaryNoteId) return this.#moveNoteForPane('secondary', kind);
    const extra = panes.extraPanes.find((each) => each.noteId === note.id);
    if (extra) return this.#moveNoteForPane(extra.id, kind);
    if (!library.isLive(note.id) || !(await this.#moveNote(note.id, kind))) return;
    // No pane shows the note; its tabs close.
    panes.closeTabsOf(note.id);
    panes.leaveMissingNotes();
  }

  async #restoreSelected(kind: 'deleted' | 'archived'): Promise<void> {
    const { library, panes } = this.#parts;
    const list = kind === 'deleted' ? library.recentlyDeletedNotes : library.archivedNotes;
    const note = findIn(list, panes.selectedNoteId);
    if (!note) {
      this.deletedEditDialogOpen = false;
      return;
    }
    let answer: PageNote;
    try {
      answer = kind === 'deleted' ? await this.#native.restoreDeletedNote(note.id) : await this.#native.restoreArchivedNote(note.id);
    } catch (error) {
      this.deletedEditError = String(error);
      return;
    }
    library.putStoredFirst(answer);
    if (kind === 'deleted') library.recentlyDeletedNotes = library.recentlyDeletedNotes.filter((each) => each.id !== note.id);
    else library.archivedNotes = library.archivedNotes.filter((each) => each.id !== note.id);
    panes.editorTabs = panes.editorTabs.map((tab) => (tab.noteId === note.id ? { ...tab, noteId: answer.id } : tab));
    library.selectedTagId = filterIds.all;
    panes.isViewingDeletedNote = false;
    panes.isViewingArchivedNote = false;
    this.deletedEditDialogOpen = false;
    this.deletedEditError = '';
    panes.openNoteInPrimary(answer);
  }
}
