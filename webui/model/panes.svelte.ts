/// The editor panes: the primary pane, the secondary pane and up to four
/// extra panes, their tabs and the split layout tree; which note each pane
/// shows (its own, read-only from the archive or Recently Deleted, or a
/// saved version), opening notes in panes, splitting and closing panes, and
/// the panes' tag fields. It reaches the notes, the pane editors, the pane
/// search, the history and the chrome only through `PaneParts`.

import { newNoteBody } from './constants';
import { demoNotes } from './demo-notes';
import { filterIds } from './filters';
import { noteBody, readNoteTags } from './front-matter';
import type { PageNote, VersionDetail } from './note';
import { newPaneTab, showInActiveTab, type EditorTab, type EditorTabView, type ExtraPane, type ExtraPaneView } from './pane-tabs';
import type { LibraryReads, NoteLibrary } from './note-library.svelte';
import type { PageChrome } from './page-chrome.svelte';
import type { PaneEditing } from './pane-editing.svelte';
import { layoutPanes, removeLayoutPane, replaceLayoutPane, resizeLayoutSplit, type PaneId, type SplitDirection, type SplitLayout } from './split-layout';
import { formatTagInput, parseTagInput } from './tags';
import type { HistoryPane, VersionHistory } from './version-history.svelte';

export type { PaneId, SplitDirection, SplitLayout } from './split-layout';
export type { EditorTab, EditorTabView, ExtraPane, ExtraPaneView } from './pane-tabs';
export { newPaneTab } from './pane-tabs';

/// What the panes need of the other parts.
export interface PaneParts {
  readonly library: LibraryReads &
    Pick<NoteLibrary, 'notesLoading' | 'isUntouchedNewNote' | 'isUntouchedRemovedNote' | 'putStoredFirst' | 'addNewNote' | 'dropLive' | 'setSyncBase' | 'conflictCopyLabel' | 'selectFilter'>;
  readonly history: Pick<VersionHistory, 'selectedVersion' | 'primaryNoteOpened' | 'secondaryPaneChanged'>;
  readonly editing: Pick<PaneEditing, 'showStats' | 'editor' | 'detach' | 'replaceDocument' | 'propagateBody'>;
  readonly search: { closeSecondary(): void };
  readonly chrome: Pick<PageChrome, 'mobilePane' | 'bars'>;
}

const maxPanes = 6;

export class Panes {
  readonly #parts: PaneParts;
  readonly #frame: (callback: () => void) => void;
  #nextExtraPane = 3;

  activeEditorPane = $state<PaneId>('primary');
  #selectedNoteId = $state(demoNotes[0].id);
  #primaryTagInput = $state(formatTagInput(demoNotes[0].tags));
  editorTabs: EditorTab[] = $state.raw([{ id: `tab-${demoNotes[0].id}`, noteId: demoNotes[0].id }]);
  activeTabId = $state(`tab-${demoNotes[0].id}`);
  splitOpen = $state(false);
  secondaryNoteId = $state('');
  secondaryTagInput = $state('');
  secondaryEditorTabs: EditorTab[] = $state.raw([]);
  secondaryActiveTabId = $state('');
  extraPanes: ExtraPane[] = $state.raw([]);
  splitLayout: SplitLayout = $state.raw({ type: 'leaf', pane: 'primary' });
  splitDirection = $state<SplitDirection>('right');

  // Read-only and version views of the panes.
  isViewingDeletedNote = $state(false);
  isViewingArchivedNote = $state(false);
  isViewingVersion = $state(false);
  secondaryIsViewingVersion = $state(false);

  readonly currentTags = $derived(parseTagInput(this.#primaryTagInput));
  readonly secondaryTags = $derived(parseTagInput(this.secondaryTagInput));
  readonly selectedNote = $derived(this.#primaryNote());
  readonly sidebarSelectedNoteId = $derived(this.#sidebarNoteId());
  readonly editorPaneCount = $derived(1 + (this.splitOpen ? 1 : 0) + this.extraPanes.length);
  readonly canSplitRight = $derived(this.editorPaneCount < maxPanes);
  readonly canCloseSplit = $derived(this.editorPaneCount > 1);
  readonly editorTabsView = $derived(this.#tabViews(this.editorTabs));
  readonly secondaryEditorTabsView = $derived(this.#tabViews(this.secondaryEditorTabs));
  readonly extraSplitPaneViews: ExtraPaneView[] = $derived(
    this.extraPanes.map((extra) => ({
      id: extra.id,
      tabs: this.#tabViews(extra.tabs),
      activeTabId: extra.activeTabId,
      tags: parseTagInput(extra.tagInput),
      searchOpen: extra.searchOpen,
      searchQuery: extra.searchQuery,
      searchFocusToken: extra.searchFocusToken
    }))
  );

  constructor(parts: PaneParts, frame: (callback: () => void) => void) {
    this.#parts = parts;
    this.#frame = frame;
  }

  /// The selected note id (the note of the primary pane).
  get selectedNoteId(): string {
    return this.#selectedNoteId;
  }

  // ------------------------------------------------------------------- reads

  /// The note a pane shows; undefined when there is none.
  paneNote(pane: PaneId): PageNote | undefined {
    const { library } = this.#parts;
    if (pane === 'primary') return this.selectedNote;
    if (pane === 'secondary') {
      return (
        library.liveNote(this.secondaryNoteId) ??
        library.notes.find((note) => note.id !== this.#selectedNoteId) ??
        library.notes[0]
      );
    }
    const extra = this.#extra(pane);
    if (!extra) return undefined;
    return library.liveNote(extra.noteId) ?? library.notes[0];
  }

  isNotePinnedForPane(pane: PaneId): boolean {
    return this.paneNote(pane)?.pinned ?? false;
  }

  /// The panes that exist: primary, secondary while the split is open, and
  /// the extra panes.
  paneIds(): PaneId[] {
    return ['primary', ...(this.splitOpen ? ['secondary'] : []), ...this.extraPanes.map((extra) => extra.id)];
  }

  /// Whether the pane shows a saved version or a read-only note; neither
  /// takes edits.
  isReadOnlyPane(pane: PaneId): boolean {
    return this.showsVersion(pane) || (pane === 'primary' && this.#showsReadOnly());
  }

  #extra(pane: PaneId): ExtraPane | undefined {
    return this.extraPanes.find((extra) => extra.id === pane);
  }

  /// The id of the note a pane shows; undefined for a pane that does not
  /// exist.
  paneNoteId(pane: PaneId): string | undefined {
    if (pane === 'primary') return this.#selectedNoteId;
    if (pane === 'secondary') return this.splitOpen ? this.secondaryNoteId : undefined;
    return this.#extra(pane)?.noteId;
  }

  /// Whether the primary or secondary pane shows a saved version.
  showsVersion(pane: PaneId): boolean {
    return (pane === 'primary' && this.isViewingVersion) || (pane === 'secondary' && this.secondaryIsViewingVersion);
  }

  #showsReadOnly(): boolean {
    return this.isViewingDeletedNote || this.isViewingArchivedNote;
  }

  #tabViews(tabs: readonly EditorTab[]): EditorTabView[] {
    const { library } = this.#parts;
    return tabs.map((tab) => {
      const note = library.findNote(tab.noteId);
      return { ...tab, title: note?.title ?? 'Untitled', conflict: note && library.conflictCopyLabel(note)?.text };
    });
  }

  #primaryNote(): PageNote | undefined {
    const { library } = this.#parts;
    return library.findNote(this.#selectedNoteId) ?? library.notes[0];
  }

  #sidebarNoteId(): string {
    const pane = this.activeEditorPane;
    if (pane === 'secondary' && this.splitOpen) return this.secondaryNoteId;
    if (pane !== 'primary' && pane !== 'secondary') return this.#extra(pane)?.noteId ?? this.#selectedNoteId;
    return this.#selectedNoteId;
  }

  // ------------------------------------------------------------ opening notes

  /// Opens a note chosen in the note list in the active pane (archived and
  /// deleted notes always in the primary pane).
  loadNoteFromSidebar(note: PageNote): void {
    const live = this.#parts.library.isLive(note.id);
    const pane = this.activeEditorPane;
    this.#parts.chrome.mobilePane = 'editor';
    if (live && pane === 'secondary' && this.splitOpen) this.openNoteInSecondary(note);
    else if (live && this.#extra(pane)) this.openNoteInExtraPane(pane, note);
    else this.openNoteInPrimary(note);
  }

  /// A new note under the current tag filter, opened in `pane` with the
  /// cursor after "# ". Nothing is written until its first edit.
  async createBlankNote(options: { openInNewTab?: boolean; pane?: PaneId } = {}): Promise<void> {
    await this.#parts.library.flush();
    this.#parts.chrome.mobilePane = 'editor';
    this.openBlankNote(options.pane ?? 'primary', options.openInNewTab ?? false);
  }

  /// Opens a note in the primary pane with the cursor at `cursor`.
  openNoteInPrimary(note: PageNote, cursor = 0): void {
    const { library, history } = this.#parts;
    if (this.#selectedNoteId !== note.id) this.discardUntouchedNewNote(this.#selectedNoteId);
    void library.flush();
    this.activeEditorPane = 'primary';
    this.#parts.chrome.bars.resetPane('primary');
    this.#selectedNoteId = note.id;
    this.editorTabs = showInActiveTab(this.editorTabs, this.activeTabId, note.id);
    this.#primaryTagInput = formatTagInput(note.tags);
    this.isViewingVersion = false;
    this.isViewingDeletedNote = library.recentlyDeletedNotes.some((each) => each.id === note.id);
    this.isViewingArchivedNote = !this.isViewingDeletedNote && library.archivedNotes.some((each) => each.id === note.id);
    history.primaryNoteOpened();
    const body = noteBody(note.content);
    this.#parts.editing.showStats(body);
    if (library.isLive(note.id)) library.setSyncBase(note.id);
    const editor = this.#parts.editing.editor('primary');
    if (editor) {
      this.#openDocument('primary', body, cursor);
      editor.setReadOnly(this.#showsReadOnly());
      this.#focusSoon('primary');
    }
  }

  /// Opens a live note in the secondary pane.
  openNoteInSecondary(note: PageNote, cursor = 0): void {
    const { library } = this.#parts;
    if (!library.isLive(note.id)) return;
    if (this.secondaryNoteId && this.secondaryNoteId !== note.id) this.discardUntouchedNewNote(this.secondaryNoteId);
    if (this.secondaryNoteId) void library.flush(this.secondaryNoteId);
    this.activeEditorPane = 'secondary';
    this.#parts.chrome.bars.resetPane('secondary');
    this.secondaryNoteId = note.id;
    this.secondaryEditorTabs = showInActiveTab(this.secondaryEditorTabs, this.secondaryActiveTabId, note.id);
    this.secondaryTagInput = formatTagInput(note.tags);
    this.secondaryIsViewingVersion = false;
    this.#parts.history.secondaryPaneChanged();
    this.#openDocument('secondary', noteBody(note.content), cursor);
    this.#parts.editing.editor('secondary')?.setReadOnly(false);
    this.#focusSoon('secondary');
  }

  /// Opens a live note in an extra pane.
  openNoteInExtraPane(pane: PaneId, note: PageNote, cursor = 0): void {
    const { library } = this.#parts;
    const extra = this.#extra(pane);
    if (!extra || !library.isLive(note.id)) return;
    if (extra.noteId !== note.id) {
      this.discardUntouchedNewNote(extra.noteId);
      void library.flush(extra.noteId);
    }
    this.activeEditorPane = pane;
    this.updateExtra(pane, {
      noteId: note.id,
      tagInput: formatTagInput(note.tags),
      tabs: showInActiveTab(extra.tabs, extra.activeTabId, note.id)
    });
    this.#openDocument(pane, noteBody(note.content), cursor);
    this.#focusSoon(pane);
  }

  /// A pane whose text went into a conflict copy goes on with the copy: a
  /// tab for it after the one of the note it came from, which stays one
  /// click away. The editor keeps its document and selection.
  followConflictCopy(pane: PaneId, copy: PageNote): void {
    const originalId = this.paneNoteId(pane);
    if (originalId === undefined) return;
    let tabs = this.tabsOf(pane);
    let at = tabs.findIndex((tab) => tab.id === this.#activeTabOf(pane));
    if (at < 0) {
      tabs = [...tabs, newPaneTab(pane, originalId)];
      at = tabs.length - 1;
    }
    const tab = newPaneTab(pane, copy.id);
    this.setTabs(pane, [...tabs.slice(0, at + 1), tab, ...tabs.slice(at + 1)]);
    const tagInput = formatTagInput(copy.tags);
    if (pane === 'primary') {
      this.activeTabId = tab.id;
      this.#selectedNoteId = copy.id;
      this.#primaryTagInput = tagInput;
    } else if (pane === 'secondary') {
      this.secondaryActiveTabId = tab.id;
      this.secondaryNoteId = copy.id;
      this.secondaryTagInput = tagInput;
    } else {
      this.updateExtra(pane, { activeTabId: tab.id, noteId: copy.id, tagInput });
    }
  }

  /// Drops a new note that was never edited, or a note removed from disk
  /// while open and not edited since; nothing is written for it.
  discardUntouchedNewNote(id: string): void {
    const { library } = this.#parts;
    if (!library.isUntouchedNewNote(id) && !library.isUntouchedRemovedNote(id)) return;
    this.#parts.library.dropLive(id);
    this.closeTabsOf(id);
  }

  /// Closes the tabs of a note in every pane that does not show it.
  closeTabsOf(id: string): void {
    if (this.#selectedNoteId !== id) this.editorTabs = this.editorTabs.filter((tab) => tab.noteId !== id);
    if (this.secondaryNoteId !== id) this.secondaryEditorTabs = this.secondaryEditorTabs.filter((tab) => tab.noteId !== id);
    this.extraPanes = this.extraPanes.map((extra) =>
      extra.noteId === id ? extra : { ...extra, tabs: extra.tabs.filter((tab) => tab.noteId !== id) }
    );
  }

  /// Opens a new blank note in a pane, in a new tab or in the active one.
  openBlankNote(pane: PaneId, inNewTab: boolean): void {
    const note = this.#parts.library.addNewNote();
    const cursor = newNoteBody.length;
    const target = (pane === 'secondary' && this.splitOpen) || this.#extra(pane) ? pane : 'primary';
    if (inNewTab || (target === 'primary' && this.editorTabs.length === 0)) {
      const tab = newPaneTab(target, note.id);
      this.setTabs(target, [...this.tabsOf(target), tab]);
      this.openInTab(target, tab.id, note, cursor);
    } else {
      this.#openInPane(target, note, cursor);
    }
  }

  /// No editable pane stays on a note that is in no list: each such pane
  /// opens another live note (`next` first for the primary pane), or a new
  /// blank note when none is left.
  leaveMissingNotes(next?: PageNote): void {
    const { library } = this.#parts;
    if (this.#primaryLeftBehind()) {
      const note = next ?? library.notesForFilter(library.selectedTagId)[0] ?? library.notes[0];
      if (note) this.openNoteInPrimary(note);
      else this.openBlankNote('primary', false);
    }
    if (this.splitOpen && !library.isLive(this.secondaryNoteId)) {
      const note = this.paneNote('secondary');
      if (note) this.openNoteInSecondary(note);
    }
    for (const extra of this.extraPanes) {
      if (library.isLive(extra.noteId)) continue;
      const note = library.notes.find((each) => each.id !== this.#selectedNoteId) ?? library.notes[0];
      if (note) this.openNoteInExtraPane(extra.id, note);
    }
  }

  // The primary pane shows a note that is neither live nor shown read-only
  // from its archived or deleted list.
  #primaryLeftBehind(): boolean {
    const { library } = this.#parts;
    const id = this.#selectedNoteId;
    if (library.isLive(id)) return false;
    const shown = this.isViewingVersion;
    if ((this.isViewingDeletedNote || shown) && library.recentlyDeletedNotes.some((note) => note.id === id)) return false;
    if ((this.isViewingArchivedNote || shown) && library.archivedNotes.some((note) => note.id === id)) return false;
    return true;
  }

  /// A version restored over a note: the answer replaces the note (and any
  /// other of its id), tabs follow a changed id, the note opens in the pane
  /// and every other pane showing it gets the stored body.
  adoptRestoredNote(previousId: string, note: PageNote, pane: HistoryPane): void {
    this.#parts.library.putStoredFirst(note, previousId);
    this.retargetTabs(previousId, note.id);
    if (pane === 'secondary') {
      this.secondaryNoteId = note.id;
      this.openNoteInSecondary(note);
    } else {
      this.#selectedNoteId = note.id;
      this.openNoteInPrimary(note);
    }
    this.#parts.editing.propagateBody(note.id, noteBody(note.content), pane);
  }

  /// A version copied into a new note: it opens in a new secondary tab, or
  /// in the primary pane in place of the active tab's note.
  adoptCopiedNote(note: PageNote, pane: HistoryPane): void {
    const { library } = this.#parts;
    library.putStoredFirst(note, note.id, true);
    library.selectFilter(filterIds.all);
    if (pane === 'secondary' && this.splitOpen) {
      const tab = newPaneTab(pane, note.id);
      this.secondaryEditorTabs = [...this.secondaryEditorTabs, tab];
      this.secondaryActiveTabId = tab.id;
      this.openNoteInSecondary(note);
    } else {
      this.openNoteInPrimary(note);
    }
  }

  /// Shows a saved version read-only in the primary or secondary pane.
  showVersionInPane(version: VersionDetail, pane: HistoryPane): void {
    const body = noteBody(version.content);
    const tags = formatTagInput(readNoteTags(version.content));
    if (pane === 'secondary') this.secondaryIsViewingVersion = true;
    else {
      // The version's bar stands alone; the note's own read-only state
      // returns with its current text.
      this.isViewingVersion = true;
      this.isViewingDeletedNote = false;
      this.isViewingArchivedNote = false;
      this.#parts.editing.showStats(body);
    }
    this.setTagInput(pane, tags);
    this.#openDocument(pane, body, 0);
    this.#parts.editing.editor(pane)?.setReadOnly(true);
  }

  /// Shows the pane's note again after a version.
  showCurrentInPane(pane: HistoryPane): void {
    const { library } = this.#parts;
    const note = this.paneNote(pane);
    if (!note) return;
    const body = noteBody(note.content);
    // A pane that shows its note's text keeps it, with its cursor and scroll.
    const wasViewingVersion = pane === 'secondary' ? this.secondaryIsViewingVersion : this.isViewingVersion;
    if (pane === 'secondary') this.secondaryIsViewingVersion = false;
    else {
      this.isViewingVersion = false;
      this.isViewingDeletedNote = library.recentlyDeletedNotes.some((each) => each.id === note.id);
      this.isViewingArchivedNote = library.archivedNotes.some((each) => each.id === note.id);
      this.#parts.editing.showStats(body);
    }
    this.setTagInput(pane, formatTagInput(note.tags));
    if (wasViewingVersion) this.#openDocument(pane, body, 0);
    this.#parts.editing.editor(pane)?.setReadOnly(pane === 'primary' && this.#showsReadOnly());
  }

  // ------------------------------------------------------------ splits, tabs

  setActiveEditorPane(pane: PaneId): void {
    this.activeEditorPane = pane;
  }

  /// Splits the active pane; the new pane opens on a new blank note.
  async splitPane(direction: SplitDirection): Promise<void> {
    if (this.editorPaneCount >= maxPanes) return;
    await this.#parts.library.flush();
    if (this.editorPaneCount >= maxPanes) return;
    const note = this.#parts.library.addNewNote();
    const target = layoutPanes(this.splitLayout).includes(this.activeEditorPane) ? this.activeEditorPane : 'primary';
    this.splitDirection = direction;
    const pane = this.splitOpen ? `split-${this.#nextExtraPane++}` : 'secondary';
    const tab = newPaneTab(pane, note.id);
    if (pane === 'secondary') {
      this.secondaryNoteId = note.id;
      this.secondaryTagInput = formatTagInput(note.tags);
      this.secondaryEditorTabs = [tab];
      this.secondaryActiveTabId = tab.id;
      this.secondaryIsViewingVersion = false;
      this.splitOpen = true;
    } else {
      this.extraPanes = [
        ...this.extraPanes,
        {
          id: pane,
          noteId: note.id,
          tagInput: formatTagInput(note.tags),
          tabs: [tab],
          activeTabId: tab.id,
          searchOpen: false,
          searchQuery: '',
          searchFocusToken: 0,
          isLoading: false
        }
      ];
    }
    this.activeEditorPane = pane;
    this.splitLayout = replaceLayoutPane(this.splitLayout, target, {
      type: 'split',
      direction,
      ratio: 0.5,
      first: { type: 'leaf', pane: target },
      second: { type: 'leaf', pane }
    });
    this.#openDocument(pane, newNoteBody, 2);
    // The new pane's editor is made once its host is in the page.
    this.#frame(() => {
      const editor = this.#parts.editing.editor(pane);
      if (!editor) return;
      if (editor.getText() === newNoteBody) this.#openDocument(pane, newNoteBody, 2);
      editor.focus?.();
    });
  }

  splitRight(): Promise<void> {
    return this.splitPane('right');
  }

  splitDown(): Promise<void> {
    return this.splitPane('down');
  }

  toggleSplitEditor(): Promise<void> {
    return this.splitPane('right');
  }

  /// Closes a split pane after its note is written ("primary" closes the
  /// last pane of the layout).
  async closeSplit(pane: PaneId = this.activeEditorPane): Promise<void> {
    if (this.editorPaneCount <= 1) return;
    const { library } = this.#parts;
    const target = pane === 'primary' ? layoutPanes(this.splitLayout).filter((each) => each !== 'primary').pop() : pane;
    if (!target) return;
    const left = [...new Set(this.tabsOf(target).map((tab) => tab.noteId))];
    if (target === 'secondary') {
      if (!this.splitOpen) return;
      await library.flush(this.secondaryNoteId);
      this.splitOpen = false;
      this.#parts.editing.detach('secondary');
      this.secondaryNoteId = '';
      this.secondaryTagInput = '';
      this.secondaryEditorTabs = [];
      this.secondaryActiveTabId = '';
      this.secondaryIsViewingVersion = false;
      this.#parts.search.closeSecondary();
      this.#parts.history.secondaryPaneChanged();
      this.splitLayout = removeLayoutPane(this.splitLayout, target);
      this.activeEditorPane = 'primary';
      this.#dropLeftNewNotes(left);
      this.#frame(() => this.#parts.editing.editor('primary')?.focus?.());
      return;
    }
    const extra = this.#extra(target);
    if (!extra) return;
    await library.flush(extra.noteId);
    this.#parts.editing.detach(target);
    this.extraPanes = this.extraPanes.filter((each) => each.id !== target);
    this.splitLayout = removeLayoutPane(this.splitLayout, target);
    this.#dropLeftNewNotes(left);
    const next = (this.activeEditorPane = layoutPanes(this.splitLayout).pop() ?? 'primary');
    this.#frame(() => this.#parts.editing.editor(next)?.focus?.());
  }

  // The untouched new notes of a closed pane's tabs that no pane left open
  // shows or holds in a tab are dropped, as when a pane leaves one.
  #dropLeftNewNotes(ids: string[]): void {
    const held = new Set([this.#selectedNoteId, ...this.editorTabs.map((tab) => tab.noteId)]);
    if (this.splitOpen) for (const tab of this.secondaryEditorTabs) held.add(tab.noteId);
    for (const extra of this.extraPanes) for (const tab of extra.tabs) held.add(tab.noteId);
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
  selectEditorTab(tabId: string, pane: PaneId = 'primary'): void {
    this.activeEditorPane = pane;
    const tab = this.tabsOf(pane).find((each) => each.id === tabId);
    if (!tab || tabId === this.#activeTabOf(pane)) return;
    const note = this.#parts.library.findNote(tab.noteId);
    if (note) this.openInTab(pane, tabId, note);
  }

  /// Closes a tab (never a pane's last one); closing the active tab opens
  /// the tab now at its place, or the last one.
  closeEditorTab(tabId: string, pane: PaneId = 'primary'): void {
    const tabs = this.tabsOf(pane);
    const at = tabs.findIndex((tab) => tab.id === tabId);
    if (tabs.length <= 1 || at < 0) return;
    const rest = tabs.filter((tab) => tab.id !== tabId);
    this.setTabs(pane, rest);
    if (tabId !== this.#activeTabOf(pane)) return;
    const next = rest[Math.min(at, rest.length - 1)];
    const note = this.#parts.library.findNote(next.noteId);
    if (note) this.openInTab(pane, next.id, note);
  }

  /// The tabs of a pane.
  tabsOf(pane: PaneId): EditorTab[] {
    if (pane === 'primary') return this.editorTabs;
    if (pane === 'secondary') return this.secondaryEditorTabs;
    return this.#extra(pane)?.tabs ?? [];
  }

  #activeTabOf(pane: PaneId): string {
    if (pane === 'primary') return this.activeTabId;
    if (pane === 'secondary') return this.secondaryActiveTabId;
    return this.#extra(pane)?.activeTabId ?? '';
  }

  setTabs(pane: PaneId, tabs: EditorTab[]): void {
    if (pane === 'primary') this.editorTabs = tabs;
    else if (pane === 'secondary') this.secondaryEditorTabs = tabs;
    else this.updateExtra(pane, { tabs });
  }

  /// Makes `tabId` the active tab of a pane without opening its note.
  setActiveTab(pane: PaneId, tabId: string): void {
    if (pane === 'primary') this.activeTabId = tabId;
    else if (pane === 'secondary') this.secondaryActiveTabId = tabId;
    else this.updateExtra(pane, { activeTabId: tabId });
  }

  /// The pane shows its note's own text again, not a saved version.
  leaveVersion(pane: PaneId): void {
    if (pane === 'primary') this.isViewingVersion = false;
    else if (pane === 'secondary') this.secondaryIsViewingVersion = false;
  }

  /// Every pane's tabs that show the note `oldId` show `newId` instead (a
  /// note whose id changed).
  retargetTabs(oldId: string, newId: string): void {
    for (const pane of this.paneIds()) {
      const tabs = this.tabsOf(pane);
      if (!tabs.some((tab) => tab.noteId === oldId)) continue;
      this.setTabs(pane, tabs.map((tab) => (tab.noteId === oldId ? { ...tab, noteId: newId } : tab)));
    }
  }

  /// Makes `tabId` the active tab of a pane and opens the note there.
  openInTab(pane: PaneId, tabId: string, note: PageNote, cursor = 0): void {
    this.setActiveTab(pane, tabId);
    this.#openInPane(pane, note, cursor);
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

  #openInPane(pane: PaneId, note: PageNote, cursor: number): void {
    if (pane === 'primary') this.openNoteInPrimary(note, cursor);
    else if (pane === 'secondary') this.openNoteInSecondary(note, cursor);
    else this.openNoteInExtraPane(pane, note, cursor);
  }

  /// Changes an extra pane's record.
  updateExtra(pane: PaneId, change: Partial<ExtraPane>): void {
    this.extraPanes = this.extraPanes.map((extra) => (extra.id === pane ? { ...extra, ...change } : extra));
  }

  /// Sets the tag field of a pane.
  setTagInput(pane: PaneId, text: string): void {
    if (pane === 'primary') this.#primaryTagInput = text;
    else if (pane === 'secondary') this.secondaryTagInput = text;
    else this.updateExtra(pane, { tagInput: text });
  }


}
