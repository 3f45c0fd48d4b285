/// The editor panes and the split layout tree that places them: one `Pane`
/// record per pane (the primary pane, the second pane and up to four further
/// split panes) in one map, which pane is active, opening a note in a pane,
/// showing a saved version or the note again, splitting and closing panes,
/// their tabs, tag fields, search bars and title-bar flags. It reaches the
/// notes, the pane editors, the history and the chrome only through
/// `PaneParts`.

import { newNoteBody } from './constants';
import { demoNotes } from './demo-notes';
import { filterIds } from './filters';
import { noteBody, readNoteTags } from './front-matter';
import type { PageNote, VersionDetail } from './note';
import type { LibraryReads, NoteLibrary } from './note-library.svelte';
import type { PageChrome } from './page-chrome.svelte';
import {
  closedSearch,
  newPane,
  newPaneTab,
  primaryPaneId,
  secondPaneId,
  showInActiveTab,
  type EditorTab,
  type EditorTabView,
  type NoteSearchState,
  type Pane,
  type PaneShows
} from './pane';
import type { PaneEditing } from './pane-editing.svelte';
import { layoutPanes, removeLayoutPane, replaceLayoutPane, resizeLayoutSplit, type PaneId, type SplitDirection, type SplitLayout } from './split-layout';
import { formatTagInput, parseTagInput } from './tags';
import { untitled } from './text';
import type { DiffLine } from './text-diff';
import type { VersionHistory } from './version-history.svelte';

export type { PaneId, SplitDirection, SplitLayout } from './split-layout';
export type { EditorTab, EditorTabView, NoteSearchState, Pane, PaneShows } from './pane';
export { newPaneTab, primaryPaneId } from './pane';

/// What the panes need of the other parts.
export interface PaneParts {
  readonly library: LibraryReads &
    Pick<NoteLibrary, 'notesLoading' | 'isUntouchedNewNote' | 'isUntouchedRemovedNote' | 'putStoredFirst' | 'addNewNote' | 'dropLive' | 'setSyncBase' | 'conflictCopyLabel' | 'selectFilter'>;
  readonly history: Pick<VersionHistory, 'primaryNoteOpened' | 'paneChanged'>;
  readonly editing: Pick<PaneEditing, 'showStats' | 'editor' | 'detach' | 'replaceDocument' | 'propagateBody'>;
  readonly chrome: Pick<PageChrome, 'mobilePane'>;
}

/// What of a pane its owner's operations change; its id and flags stay.
type PaneChange = Partial<Omit<Pane, 'id' | 'primary' | 'full'>>;

const maxPanes = 6;

// The primary pane first, then the second pane, then the further split
// panes in the order they were made.
function paneOrder(pane: Pane): number {
  return pane.primary ? 0 : pane.full ? 1 : 2;
}

export class Panes {
  readonly #parts: PaneParts;
  readonly #frame: (callback: () => void) => void;
  #nextExtraPane = 3;
  // The title-bar flag last set for every pane, which a new second pane takes.
  #barsHidden = false;

  #panes: ReadonlyMap<PaneId, Pane> = $state.raw(
    new Map([[primaryPaneId, newPane(primaryPaneId, demoNotes[0].id, formatTagInput(demoNotes[0].tags), `tab-${demoNotes[0].id}`, false)]])
  );
  activeEditorPane = $state<PaneId>(primaryPaneId);
  splitLayout: SplitLayout = $state.raw({ type: 'leaf', pane: primaryPaneId });
  splitDirection = $state<SplitDirection>('right');

  // Values read by effects are deriveds of their own, which tell their
  // readers only of a change of the value, not of every pane record's.
  /// The selected note id (the note of the primary pane).
  readonly selectedNoteId = $derived(this.#panes.get(primaryPaneId)!.noteId);
  /// Whether the primary pane's title-bar actions are hidden (focus mode).
  readonly primaryBarsHidden = $derived(this.#panes.get(primaryPaneId)!.barsHidden);
  /// Whether the second pane is open.
  readonly splitOpen = $derived(this.#panes.has(secondPaneId));
  readonly selectedNote = $derived(this.#primaryNote());
  /// The note of the active pane, which the note list marks.
  readonly sidebarSelectedNoteId = $derived(this.#panes.get(this.activeEditorPane)?.noteId ?? this.selectedNoteId);
  readonly editorPaneCount = $derived(this.#panes.size);
  readonly canSplitRight = $derived(this.editorPaneCount < maxPanes);
  readonly canCloseSplit = $derived(this.editorPaneCount > 1);
  readonly #tabViews: ReadonlyMap<PaneId, EditorTabView[]> = $derived(
    new Map([...this.#panes.values()].map((pane) => [pane.id, this.#viewsOf(pane.tabs)]))
  );

  constructor(parts: PaneParts, frame: (callback: () => void) => void) {
    this.#parts = parts;
    this.#frame = frame;
  }

  // ------------------------------------------------------------------- reads

  /// The record of a pane; undefined for a pane that does not exist.
  pane(id: PaneId): Pane | undefined {
    return this.#panes.get(id);
  }

  /// The primary pane's record.
  get primary(): Pane {
    return this.#panes.get(primaryPaneId)!;
  }

  /// The panes that exist: the primary pane, the second pane while it is
  /// open, and the further split panes.
  paneIds(): PaneId[] {
    return [...this.#panes.keys()];
  }

  /// The id of the note a pane shows; undefined for a pane that does not
  /// exist.
  paneNoteId(pane: PaneId): string | undefined {
    return this.#panes.get(pane)?.noteId;
  }

  /// The note a pane shows; undefined when there is none. A pane other than
  /// the primary one whose note is not live stands for another live note.
  paneNote(id: PaneId): PageNote | undefined {
    const pane = this.#panes.get(id);
    if (!pane) return undefined;
    if (pane.primary) return this.selectedNote;
    return this.#parts.library.liveNote(pane.noteId) ?? this.#otherLiveNote();
  }

  isNotePinnedForPane(pane: PaneId): boolean {
    return this.paneNote(pane)?.pinned ?? false;
  }

  /// Whether the pane shows a saved version.
  showsVersion(pane: PaneId): boolean {
    return this.#panes.get(pane)?.shows === 'version';
  }

  /// Whether the pane shows a saved version or a read-only note; neither
  /// takes edits.
  isReadOnlyPane(pane: PaneId): boolean {
    return (this.#panes.get(pane)?.shows ?? 'note') !== 'note';
  }

  /// The tabs of a pane.
  tabsOf(pane: PaneId): readonly EditorTab[] {
    return this.#panes.get(pane)?.tabs ?? [];
  }

  /// The tabs of a pane with their notes' titles.
  tabViews(pane: PaneId): EditorTabView[] {
    return this.#tabViews.get(pane) ?? [];
  }

  /// The tags of a pane's tag field.
  paneTags(pane: PaneId): string[] {
    return parseTagInput(this.#panes.get(pane)?.tagInput ?? '');
  }

  /// The search bar of a pane; closed and empty for a pane that does not
  /// exist.
  noteSearch(pane: PaneId): NoteSearchState {
    return this.#panes.get(pane)?.search ?? closedSearch;
  }

  #viewsOf(tabs: readonly EditorTab[]): EditorTabView[] {
    const { library } = this.#parts;
    return tabs.map((tab) => {
      const note = library.findNote(tab.noteId);
      return { ...tab, title: note?.title ?? untitled, conflict: note && library.conflictCopyLabel(note)?.withOrigin };
    });
  }

  #primaryNote(): PageNote | undefined {
    const { library } = this.#parts;
    return library.findNote(this.selectedNoteId) ?? library.notes[0];
  }

  // The first live note other than the primary pane's, else the first one.
  #otherLiveNote(): PageNote | undefined {
    const { notes } = this.#parts.library;
    return notes.find((note) => note.id !== this.selectedNoteId) ?? notes[0];
  }

  // How a pane shows the note when it opens: read-only when the note is in
  // Recently Deleted or the archive (only the primary pane opens those).
  #shownAs(note: PageNote): PaneShows {
    return this.#parts.library.storedListOf(note.id) ?? 'note';
  }

  // ----------------------------------------------------------------- changes

  #update(id: PaneId, change: PaneChange): void {
    const pane = this.#panes.get(id);
    if (!pane) return;
    const next = new Map(this.#panes);
    next.set(id, { ...pane, ...change });
    this.#panes = next;
  }

  #add(pane: Pane): void {
    this.#panes = new Map([...this.#panes.values(), pane].sort((a, b) => paneOrder(a) - paneOrder(b)).map((each) => [each.id, each]));
  }

  #remove(id: PaneId): void {
    const next = new Map(this.#panes);
    next.delete(id);
    this.#panes = next;
  }

  setActiveEditorPane(pane: PaneId): void {
    this.activeEditorPane = pane;
  }

  setTabs(pane: PaneId, tabs: readonly EditorTab[]): void {
    this.#update(pane, { tabs });
  }

  /// The pane shows its note's own text again, not a saved version.
  leaveVersion(pane: PaneId): void {
    if (this.showsVersion(pane)) this.#update(pane, { shows: 'note' });
  }

  /// Makes `tabId` the active tab of a pane without opening its note.
  setActiveTab(pane: PaneId, tabId: string): void {
    this.#update(pane, { activeTabId: tabId });
  }

  /// Sets the tag field of a pane.
  setTagInput(pane: PaneId, text: string): void {
    this.#update(pane, { tagInput: text });
  }

  /// Changes a pane's search bar.
  setSearch(pane: PaneId, change: Partial<NoteSearchState>): void {
    const record = this.#panes.get(pane);
    if (record) this.#update(pane, { search: { ...record.search, ...change } });
  }

  /// Sets the diff a pane shows beside the history panel.
  setDiff(pane: PaneId, diff: readonly DiffLine[] | undefined): void {
    this.#update(pane, { diff });
  }

  /// Hides or shows the title-bar actions of every pane (focus mode).
  setBarsHidden(hidden: boolean): void {
    this.#barsHidden = hidden;
    this.#panes = new Map([...this.#panes].map(([id, pane]) => [id, { ...pane, barsHidden: hidden }]));
  }

  // A pane that opens a note shows its title-bar actions again; the panes
  // without a flag of their own follow the primary pane's.
  #showBars(pane: Pane): void {
    if (!pane.full) return;
    for (const each of this.#panes.values()) {
      if (each.id === pane.id || (pane.primary && !each.full)) this.#update(each.id, { barsHidden: false });
    }
  }

  /// Every pane's tabs that show the note `oldId` show `newId` instead (a
  /// note whose id changed).
  retargetTabs(oldId: string, newId: string): void {
    for (const pane of this.#panes.values()) {
      if (!pane.tabs.some((tab) => tab.noteId === oldId)) continue;
      this.setTabs(
        pane.id,
        pane.tabs.map((tab) => (tab.noteId === oldId ? { ...tab, noteId: newId } : tab))
      );
    }
  }

  /// Closes the tabs of a note in every pane that does not show it.
  closeTabsOf(id: string): void {
    for (const pane of this.#panes.values()) {
      // A pane that shows the note keeps the active tab it shows it in; a
      // pane that is leaving it for another tab keeps none of its tabs.
      const kept = pane.tabs.filter((tab) => tab.noteId !== id || (pane.noteId === id && tab.id === pane.activeTabId));
      if (kept.length !== pane.tabs.length) this.setTabs(pane.id, kept);
    }
  }

  // ------------------------------------------------------------ opening notes

  /// Opens a note chosen in the note list in the active pane (archived and
  /// deleted notes always in the primary pane).
  loadNoteFromSidebar(note: PageNote): void {
    const live = this.#parts.library.isLive(note.id);
    this.#parts.chrome.mobilePane = 'editor';
    this.open(live && this.#panes.has(this.activeEditorPane) ? this.activeEditorPane : primaryPaneId, note);
  }

  /// A new note under the current tag filter, opened in `pane` with the
  /// cursor after "# ". Nothing is written until its first edit.
  async createBlankNote(options: { openInNewTab?: boolean; pane?: PaneId } = {}): Promise<void> {
    await this.#parts.library.flush();
    this.#parts.chrome.mobilePane = 'editor';
    this.openBlankNote(options.pane ?? primaryPaneId, options.openInNewTab ?? false);
  }

  /// Opens a note in a pane's active tab with the cursor at `cursor`, and
  /// makes the pane active. A note the pane leaves is dropped when it is an
  /// untouched new note, and its pending save starts (every pending save
  /// for the primary pane). Only the primary pane opens archived and deleted
  /// notes, read-only; it also counts the text's statistics, tells the
  /// native side the note's synced text and closes the history panel. A pane
  /// that does not exist opens nothing.
  open(id: PaneId, note: PageNote, cursor = 0): void {
    const { library, editing } = this.#parts;
    const pane = this.#panes.get(id);
    if (!pane || (!pane.primary && !library.isLive(note.id))) return;
    if (pane.noteId !== note.id) this.discardUntouchedNewNote(pane.noteId);
    void (pane.primary ? library.flush() : library.flush(pane.noteId));
    this.activeEditorPane = id;
    this.#showBars(pane);
    const shows = this.#shownAs(note);
    const { tabs, activeTabId } = this.#panes.get(id)!;
    this.#update(id, {
      noteId: note.id,
      tabs: showInActiveTab(tabs, activeTabId, note.id),
      tagInput: formatTagInput(note.tags),
      shows,
      diff: undefined
    });
    if (pane.primary) this.#parts.history.primaryNoteOpened();
    else this.#parts.history.paneChanged(id);
    const body = noteBody(note.content);
    if (pane.primary) {
      editing.showStats(body);
      if (library.isLive(note.id)) library.setSyncBase(note.id);
    }
    this.#openDocument(id, body, cursor);
    editing.editor(id)?.setReadOnly(shows !== 'note');
    this.#focusSoon(id);
  }

  /// Makes `tabId` the active tab of a pane and opens the note there.
  openInTab(pane: PaneId, tabId: string, note: PageNote, cursor = 0): void {
    this.setActiveTab(pane, tabId);
    this.open(pane, note, cursor);
  }

  /// Opens a new blank note in a pane (the primary pane when it does not
  /// exist), in a new tab or in the active one.
  openBlankNote(id: PaneId, inNewTab: boolean): void {
    const note = this.#parts.library.addNewNote();
    const cursor = newNoteBody.length;
    const pane = this.#panes.get(id) ?? this.primary;
    if (inNewTab || pane.tabs.length === 0) {
      const tab = newPaneTab(pane.id, note.id);
      this.setTabs(pane.id, [...pane.tabs, tab]);
      this.openInTab(pane.id, tab.id, note, cursor);
    } else {
      this.open(pane.id, note, cursor);
    }
  }

  /// A pane whose text went into a conflict copy goes on with the copy: a
  /// tab for it after the one of the note it came from, which stays one
  /// click away. The editor keeps its document and selection.
  followConflictCopy(id: PaneId, copy: PageNote): void {
    const pane = this.#panes.get(id);
    if (!pane) return;
    let tabs = [...pane.tabs];
    let at = tabs.findIndex((tab) => tab.id === pane.activeTabId);
    if (at < 0) {
      tabs = [...tabs, newPaneTab(id, pane.noteId)];
      at = tabs.length - 1;
    }
    const tab = newPaneTab(id, copy.id);
    this.#update(id, {
      tabs: [...tabs.slice(0, at + 1), tab, ...tabs.slice(at + 1)],
      activeTabId: tab.id,
      noteId: copy.id,
      tagInput: formatTagInput(copy.tags)
    });
  }

  /// Drops a new note that was never edited, or a note removed from disk
  /// while open and not edited since; nothing is written for it.
  discardUntouchedNewNote(id: string): void {
    const { library } = this.#parts;
    if (!library.isUntouchedNewNote(id) && !library.isUntouchedRemovedNote(id)) return;
    library.dropLive(id);
    this.closeTabsOf(id);
  }

  /// No editable pane stays on a note that is in no list: each such pane
  /// opens another live note (for the primary pane `next` first, then the
  /// first of the filter's, else a new blank note; for the other panes the
  /// first live note other than the primary pane's).
  leaveMissingNotes(next?: PageNote): void {
    const { library } = this.#parts;
    for (const id of this.paneIds()) {
      const pane = this.#panes.get(id);
      if (!pane || !this.#leftBehind(pane)) continue;
      const note = pane.primary ? (next ?? library.notesForFilter(library.selectedTagId)[0] ?? library.notes[0]) : this.#otherLiveNote();
      if (note) this.open(id, note);
      else if (pane.primary) this.openBlankNote(id, false);
    }
  }

  // The pane shows a note that is not live; only the primary pane may, when
  // it shows the note read-only (or a version of it) from its archived or
  // deleted list.
  #leftBehind(pane: Pane): boolean {
    const { library } = this.#parts;
    const id = pane.noteId;
    if (library.isLive(id)) return false;
    if (!pane.primary) return true;
    const version = pane.shows === 'version';
    if ((pane.shows === 'deleted' || version) && library.storedNote('deleted', id)) return false;
    if ((pane.shows === 'archived' || version) && library.storedNote('archived', id)) return false;
    return true;
  }

  /// A version restored over a note: the answer replaces the note (and any
  /// other of its id), tabs follow a changed id, the note opens in the pane
  /// and every other pane showing it gets the stored body.
  adoptRestoredNote(previousId: string, note: PageNote, pane: PaneId): void {
    const target = this.#panes.has(pane) ? pane : primaryPaneId;
    this.#parts.library.putStoredFirst(note, previousId);
    this.retargetTabs(previousId, note.id);
    this.#update(target, { noteId: note.id });
    this.open(target, note);
    this.#parts.editing.propagateBody(note.id, noteBody(note.content), target);
  }

  /// A version copied into a new note: it opens in a new tab of a pane
  /// other than the primary one, or in the primary pane in place of the
  /// active tab's note.
  adoptCopiedNote(note: PageNote, id: PaneId): void {
    const { library } = this.#parts;
    library.putStoredFirst(note, note.id, true);
    library.selectFilter(filterIds.all);
    const pane = this.#panes.get(id);
    if (pane && !pane.primary) {
      const tab = newPaneTab(id, note.id);
      this.setTabs(id, [...pane.tabs, tab]);
      this.openInTab(id, tab.id, note);
    } else {
      this.open(primaryPaneId, note);
    }
  }

  /// Shows a saved version read-only in a pane.
  showVersionInPane(version: VersionDetail, id: PaneId): void {
    const pane = this.#panes.get(id);
    if (!pane) return;
    const body = noteBody(version.content);
    // The version's bar stands alone; the note's own read-only state
    // returns with its current text.
    this.#update(id, { shows: 'version', tagInput: formatTagInput(readNoteTags(version.content)) });
    if (pane.primary) this.#parts.editing.showStats(body);
    this.#openDocument(id, body, 0);
    this.#parts.editing.editor(id)?.setReadOnly(true);
  }

  /// Shows the pane's note again after a version.
  showCurrentInPane(id: PaneId): void {
    const pane = this.#panes.get(id);
    const note = this.paneNote(id);
    if (!pane || !note) return;
    const body = noteBody(note.content);
    const shows = this.#shownAs(note);
    this.#update(id, { shows, tagInput: formatTagInput(note.tags) });
    if (pane.primary) this.#parts.editing.showStats(body);
    // A pane that shows its note's text keeps it, with its cursor and scroll.
    if (pane.shows === 'version') this.#openDocument(id, body, 0);
    this.#parts.editing.editor(id)?.setReadOnly(shows !== 'note');
  }

  // ------------------------------------------------------------ splits, tabs

  /// Splits the active pane; the new pane opens on a new blank note.
  async splitPane(direction: SplitDirection): Promise<void> {
    if (this.editorPaneCount >= maxPanes) return;
    await this.#parts.library.flush();
    if (this.editorPaneCount >= maxPanes) return;
    const note = this.#parts.library.addNewNote();
    const target = layoutPanes(this.splitLayout).includes(this.activeEditorPane) ? this.activeEditorPane : primaryPaneId;
    this.splitDirection = direction;
    const id = this.splitOpen ? `split-${this.#nextExtraPane++}` : secondPaneId;
    const tab = newPaneTab(id, note.id);
    const pane = newPane(id, note.id, formatTagInput(note.tags), tab.id, false);
    this.#add({ ...pane, barsHidden: pane.full ? this.#barsHidden : this.primary.barsHidden });
    this.activeEditorPane = id;
    this.splitLayout = replaceLayoutPane(this.splitLayout, target, {
      type: 'split',
      direction,
      ratio: 0.5,
      first: { type: 'leaf', pane: target },
      second: { type: 'leaf', pane: id }
    });
    this.#openDocument(id, newNoteBody, 2);
    // The new pane's editor is made once its host is in the page.
    this.#frame(() => {
      const editor = this.#parts.editing.editor(id);
      if (!editor) return;
      if (editor.getText() === newNoteBody) this.#openDocument(id, newNoteBody, 2);
      editor.focus?.();
    });
  }

  splitRight(): Promise<void> {
    return this.splitPane('right');
  }

  splitDown(): Promise<void> {
    return this.splitPane('down');
  }

  /// Closes a split pane after its note is written (the primary pane closes
  /// the last other pane of the layout).
  async closeSplit(pane: PaneId = this.activeEditorPane): Promise<void> {
    if (this.editorPaneCount <= 1) return;
    const target = this.#panes.get(pane)?.primary ? layoutPanes(this.splitLayout).filter((each) => each !== pane).pop() : pane;
    const closing = target === undefined ? undefined : this.#panes.get(target);
    if (!closing || closing.primary) return;
    const left = [...new Set(closing.tabs.map((tab) => tab.noteId))];
    await this.#parts.library.flush(closing.noteId);
    if (!this.#panes.has(closing.id)) return;
    this.#parts.editing.detach(closing.id);
    this.#remove(closing.id);
    this.#parts.history.paneChanged(closing.id);
    this.splitLayout = removeLayoutPane(this.splitLayout, closing.id);
    this.#dropLeftNewNotes(left);
    // Closing the second pane returns to the primary pane; closing a further
    // split pane, to the last pane of the layout.
    const next = (this.activeEditorPane = closing.full ? primaryPaneId : (layoutPanes(this.splitLayout).pop() ?? primaryPaneId));
    this.#frame(() => this.#parts.editing.editor(next)?.focus?.());
  }

  // The untouched new notes of a closed pane's tabs that no pane left open
  // shows or holds in a tab are dropped, as when a pane leaves one.
  #dropLeftNewNotes(ids: string[]): void {
    const held = new Set<string>();
    for (const pane of this.#panes.values()) {
      held.add(pane.noteId);
      for (const tab of pane.tabs) held.add(tab.noteId);
    }
    for (const id of ids) if (!held.has(id)) this.discardUntouchedNewNote(id);
  }

  /// Sets the share of the first child of the split node at `path` (steps
  /// "first" or "second" joined by ".", empty for the root), limited to
  /// 0.12 to 0.88. A path that runs into a leaf changes nothing.
  resizeSplitPane(path: string, ratio: number): void {
    const next = resizeLayoutSplit(this.splitLayout, path, ratio);
    if (next) this.splitLayout = next;
  }

  /// A new tab in `pane` on a new blank note.
  createEditorTab(pane: PaneId): Promise<void> {
    return this.createBlankNote({ openInNewTab: true, pane });
  }

  /// Makes a tab of a pane active and opens its note there.
  selectEditorTab(tabId: string, pane: PaneId = primaryPaneId): void {
    this.activeEditorPane = pane;
    const record = this.#panes.get(pane);
    const tab = record?.tabs.find((each) => each.id === tabId);
    if (!tab || tabId === record?.activeTabId) return;
    const note = this.#parts.library.findNote(tab.noteId);
    if (note) this.openInTab(pane, tabId, note);
  }

  /// Closes a tab (never a pane's last one); closing the active tab opens
  /// the tab now at its place, or the last one.
  closeEditorTab(tabId: string, pane: PaneId = primaryPaneId): void {
    const record = this.#panes.get(pane);
    if (!record) return;
    const { tabs } = record;
    const at = tabs.findIndex((tab) => tab.id === tabId);
    if (tabs.length <= 1 || at < 0) return;
    const rest = tabs.filter((tab) => tab.id !== tabId);
    this.setTabs(pane, rest);
    if (tabId !== record.activeTabId) {
      // The closed tab's button, which had the focus, is gone with it.
      this.#focusSoon(pane);
      return;
    }
    const next = rest[Math.min(at, rest.length - 1)];
    const note = this.#parts.library.findNote(next.noteId);
    if (note) this.openInTab(pane, next.id, note);
  }

  // A pane that opened a note takes the focus in the next frame, whatever
  // had it; not while the first load runs, whose end places the focus.
  #focusSoon(pane: PaneId): void {
    if (this.#parts.library.notesLoading) return;
    this.#frame(() => this.#parts.editing.editor(pane)?.focus?.());
  }

  // A new document in the pane's editor with the cursor at `cursor`.
  #openDocument(pane: PaneId, body: string, cursor: number): void {
    this.#parts.editing.replaceDocument(pane, body, { anchor: cursor, head: cursor });
  }
}
