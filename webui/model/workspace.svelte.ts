/// The workspace store: the page's one owner of state. It holds the three
/// note lists, the notes known on disk, the filter and the selection, what
/// each editor pane shows, and every operation on notes. Components read its
/// values and call its methods; the native side is reached only through
/// `NativeApi`, and every edit through the save queue.
///
/// Everything runs on the page's event loop. Operations that wait for the
/// native side re-read their note after each wait and stop when it is gone.
/// Native writes of one note (saves, pin and tag changes, moves) never
/// overlap: they run one after the other through the queue's per-note lock.

import {
  defaultWindowSize,
  newNoteBody,
  notesColumnLimits,
  notesColumnWidth,
  tagColumnLimits,
  tagColumnWidth
} from './constants';
import { demoNotes } from './demo-notes';
import { clampSelection, type EditorPort, type EditorSelectionRange } from './editor-port';
import { filterIds, filterTagPath, noteMatchesFilter, tagFilter } from './filters';
import { formatTagsLine, noteBody, readNoteTags, withNoteBody, writeNotePinned, writeNoteTags } from './front-matter';
import { newNoteId, newTabId } from './ids';
import { editedBody, StoredLineEnds, withLineFeeds } from './line-ends';
import { NativeApi, Subscriptions } from './native-bridge';
import { normalizeNote, type PageNote, type VersionDetail } from './note';
import { NoteIndex } from './note-index';
import { SaveQueue } from './save-queue';
import { VersionHistory, type HistoryPane } from './version-history.svelte';
import { Settings, localStorageOrNull, type SettingsStorage } from './settings.svelte';
import { TagCustomization } from './tag-customization.svelte';
import { formatTagInput, normalizeTagPath, parseTagInput } from './tags';
import { deriveNoteExcerpt, deriveNoteTitle, textStats, type TextStats } from './text';
import { matchTaskLine } from './task-line';
import { todoLine, todoLineStands, type TodoItem } from './todos';
import { BarVisibility } from './bar-visibility.svelte';

/// "primary", "secondary" or the id of an extra pane ("split-3", ...).
export type PaneId = string;

export type WorkspaceMode = 'notes' | 'collections' | 'todos';

export type SplitDirection = 'right' | 'down';

/// The three panes of the mobile layout, left to right.
export type MobilePane = 'tags' | 'notes' | 'editor';
const mobilePanes: readonly MobilePane[] = ['tags', 'notes', 'editor'];

// Focus mode ends when the pointer comes this close to the top or bottom.
const focusEdgeTop = 84;
const focusEdgeBottom = 72;

function blurFocusedEditor(): void {
  if (typeof document === 'undefined') return;
  const focused = document.activeElement;
  if (focused instanceof HTMLElement && focused.closest('.cm-editor')) focused.blur();
}

type MoveKind = 'delete' | 'archive';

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

export type SplitLayout =
  | { type: 'leaf'; pane: PaneId }
  | { type: 'split'; direction: SplitDirection; ratio: number; first: SplitLayout; second: SplitLayout };

/// A tab with its note's title, for the tab strips.
export interface EditorTabView extends EditorTab {
  title: string;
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

/// The figures of the statistics dialog.
export interface NoteStatsInfo {
  title: string;
  words: number;
  characters: number;
  createdAt: number;
  updatedAt: number;
}

export interface WorkspaceOptions {
  /// Default: the commands over the window's bridge.
  native?: NativeApi;
  /// Local storage for the settings and the tag-customization mirror.
  storage?: SettingsStorage | null;
  /// Runs a callback in the next animation frame.
  frame?: (callback: () => void) => void;
}

/// How long the first load waits for iCloud downloads, in milliseconds.
export const icloudWaitMs = 6000;

const statsDelayMs = 120;
// A first load of more notes than this reads their todos and records after
// the first paint.
const eagerNoteCount = 500;
const preparationSliceMs = 8;
const maxPanes = 6;

function defaultFrame(callback: () => void): void {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => callback());
  else setTimeout(callback, 16);
}

// A note rebuilt from a new text: title, excerpt and tags derived again,
// updated now, the pinned flag kept.
function rebuiltNote(note: PageNote, text: string): PageNote {
  return {
    ...note,
    content: text,
    title: deriveNoteTitle(text, note.id),
    excerpt: deriveNoteExcerpt(text),
    updatedAt: Date.now(),
    tags: readNoteTags(text)
  };
}

// Maps every tag at or below `from` to the same place below `to`; null when
// no tag changed.
function renamedTags(tags: readonly string[], from: string, to: string): string[] | null {
  let changed = false;
  const mapped = tags.map((tag) => {
    const path = normalizeTagPath(tag);
    if (path === from) return (changed = true), to;
    if (path.startsWith(`${from}/`)) return (changed = true), to + path.slice(from.length);
    return tag;
  });
  return changed ? mapped : null;
}

function normalizedTagList(tags: readonly string[]): string[] {
  const seen = new Set<string>();
  for (const tag of tags) {
    const path = normalizeTagPath(tag);
    if (path !== '') seen.add(path);
  }
  return [...seen];
}

export class Workspace {
  readonly native: NativeApi;
  readonly settings: Settings;
  readonly tagCustomization: TagCustomization;
  /// The version history panel's state and operations.
  readonly history: VersionHistory;
  readonly #queue: SaveQueue;
  readonly #frame: (callback: () => void) => void;
  readonly #subscriptions = new Subscriptions();
  readonly #editors = new Map<PaneId, EditorPort>();
  readonly #changingByPage = new Set<PaneId>();
  readonly #lastSavedText = new Map<string, string>();
  readonly #lineEnds = new StoredLineEnds();
  // Ids the page stored itself during this run.
  readonly #stored = new Set<string>();
  #persistedIds = new Set<string>(demoNotes.map((note) => note.id));
  #statsTimer: ReturnType<typeof setTimeout> | undefined;
  #loadTimer: ReturnType<typeof setTimeout> | undefined;
  #expectedPlaceholders = 0;
  #demoGivesWay = false;
  #closing = false;
  #started = false;
  #ended = false;
  #nextExtraPane = 3;
  readonly #endEffects: () => void;

  // Notes.
  notes: PageNote[] = $state.raw([...demoNotes]);
  archivedNotes: PageNote[] = $state.raw([]);
  recentlyDeletedNotes: PageNote[] = $state.raw([]);
  selectedTagId = $state<string>(filterIds.all);
  #selectedNoteId = $state(demoNotes[0].id);
  #primaryTagInput = $state(formatTagInput(demoNotes[0].tags));
  workspaceMode = $state<WorkspaceMode>('notes');
  selectedRecordType = $state('all');
  stats: TextStats = $state.raw(textStats(noteBody(demoNotes[0].content)));

  // Loading.
  /// False from a first load of many notes until their todos and records
  /// are read, in slices after the first paint; the sidebar shows their
  /// counts from then on.
  laterViewsReady = $state(true);
  notesLoading = $state(true);
  notesLoadingMessage = $state('Loading notes…');

  // Read-only and version views of the panes.
  isViewingDeletedNote = $state(false);
  isViewingArchivedNote = $state(false);
  isViewingVersion = $state(false);
  secondaryIsViewingVersion = $state(false);
  deletedEditDialogOpen = $state(false);
  deletedEditError = $state('');
  permanentDeleteDialogOpen = $state(false);
  permanentDeleteError = $state('');

  // Panes, tabs and splits.
  activeEditorPane = $state<PaneId>('primary');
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

  // Window and views.
  settingsOpen = $state(false);
  noteStatsOpen = $state(false);
  noteStatsInfo: NoteStatsInfo | undefined = $state.raw(undefined);
  #statsRequests = 0;
  tagColumnWidth = $state(tagColumnWidth);
  notesColumnWidth = $state(notesColumnWidth);
  sidebarsCollapsed = $state(false);

  // Derived values; what derives from all live notes comes from the index,
  // which follows the live list note by note.
  readonly #index = new NoteIndex();
  readonly filteredNotes = $derived(this.notesForFilter(this.selectedTagId));
  readonly tagsTree = $derived(this.#indexed().tagTree);
  readonly tagSuggestions = $derived(this.#indexed().tagSuggestions);
  readonly currentTags = $derived(parseTagInput(this.#primaryTagInput));
  readonly secondaryTags = $derived(parseTagInput(this.secondaryTagInput));
  readonly records = $derived(this.#indexed().records);
  readonly recordTypeSummaries = $derived(this.#indexed().recordTypeSummaries);
  readonly recordTypeTemplates = $derived(this.#indexed().recordTypeTemplates);
  readonly allTodos = $derived(this.#indexed().todos);
  readonly selectedNote = $derived(this.#findNote(this.#selectedNoteId) ?? this.notes[0]);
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

  constructor(options: WorkspaceOptions = {}) {
    const storage = options.storage === undefined ? localStorageOrNull() : options.storage;
    this.native = options.native ?? new NativeApi({ isMobile: () => this.isMobile });
    this.#frame = options.frame ?? defaultFrame;
    this.settings = new Settings(storage);
    this.tagCustomization = new TagCustomization(storage, this.native);
    this.#queue = new SaveQueue((id, text) => this.persistNote(id, text));
    this.history = new VersionHistory({
      native: this.native,
      flush: () => this.#queue.flush(),
      activePane: () => this.activeEditorPane,
      paneNote: (pane) => this.paneNote(pane),
      isLive: (id) => this.#isLive(id),
      showVersionInPane: (version, pane) => this.showVersionInPane(version, pane),
      showCurrentInPane: (pane) => this.showCurrentInPane(pane),
      adoptRestoredNote: (previousId, note, pane) => this.#adoptRestoredNote(previousId, note, pane),
      adoptCopiedNote: (note, pane) => this.#adoptCopiedNote(note, pane)
    });
    this.#endEffects = $effect.root(() => {
      // A record type with no record left returns the collections to all.
      $effect(() => {
        const type = this.selectedRecordType;
        if (type === 'all') return;
        if (!this.recordTypeSummaries.some((summary) => summary.type === type)) this.selectedRecordType = 'all';
      });
    });
  }

  /// The selected note id (the note of the primary pane).
  get selectedNoteId(): string {
    return this.#selectedNoteId;
  }

  /// The primary pane's tag field.
  get primaryTagInput(): string {
    return this.#primaryTagInput;
  }

  /// The save queue's pending texts by note id.
  get pendingSaves(): ReadonlyMap<string, string> {
    return this.#queue.pendingSaves;
  }

  // ---------------------------------------------------------------- lifecycle

  /// Subscribes to the native events, starts the tag customization and runs
  /// the first load; answers when the load's answer was applied. Runs once.
  async start(): Promise<void> {
    if (this.#started) return;
    this.#started = true;
    const subscriptions = this.#subscriptions;
    subscriptions.add(this.native.onRestoreDefaultSidebarWidths(() => void this.restoreDefaultSidebarWidths()));
    subscriptions.add(this.native.onOpenSettings(() => this.openSettings()));
    subscriptions.add(this.native.onNoteChanged((note) => this.applyChangedNote(note)));
    subscriptions.add(this.native.onNoteRemoved(() => void this.reconcileLiveNotes()));
    void this.tagCustomization.start();
    await this.#firstLoad();
  }

  /// Ends the store: timers stop, subscriptions end, and one last flush of
  /// every pending save starts without waiting.
  destroy(): void {
    if (this.#ended) return;
    this.#ended = true;
    this.#subscriptions.close();
    this.#endEffects();
    this.history.destroy();
    clearTimeout(this.#statsTimer);
    clearTimeout(this.#loadTimer);
    this.#queue.destroy();
    void this.#queue.flush();
    this.#editors.clear();
  }

  /// Connects the editor of a pane. The editor is given the pane's note (the
  /// primary pane's is read-only for an archived or deleted note). Answers
  /// the function that disconnects it.
  attachEditor(pane: PaneId, editor: EditorPort): () => void {
    this.#editors.set(pane, editor);
    const note = this.#paneIds().includes(pane) ? this.paneNote(pane) : undefined;
    if (note) {
      const version = this.history.selectedVersion;
      const shown = this.#showsVersion(pane) && version ? version.content : note.content;
      this.#replaceDocument(pane, noteBody(shown), { anchor: 0, head: 0 });
      editor.setReadOnly(this.#showsVersion(pane) || (pane === 'primary' && (this.isViewingDeletedNote || this.isViewingArchivedNote)));
    }
    return () => {
      if (this.#editors.get(pane) === editor) this.#editors.delete(pane);
    };
  }

  /// The editor of a pane, when one is connected.
  editor(pane: PaneId): EditorPort | undefined {
    return this.#editors.get(pane);
  }

  // ------------------------------------------------------------ derived reads

  /// The notes of a filter, newest first (a stable sort). The list is
  /// shared: callers read it and never change it.
  notesForFilter(filter: string): readonly PageNote[] {
    if (filter === filterIds.archived) return [...this.archivedNotes].sort((a, b) => b.updatedAt - a.updatedAt);
    if (filter === filterIds.recentlyDeleted) return [...this.recentlyDeletedNotes].sort((a, b) => b.updatedAt - a.updatedAt);
    return this.#indexed().filtered(filter);
  }

  noteCountForTag(filter: string): number {
    if (filter === filterIds.archived) return this.archivedNotes.length;
    if (filter === filterIds.recentlyDeleted) return this.recentlyDeletedNotes.length;
    if (filter === filterIds.all) return this.notes.length;
    const path = filterTagPath(filter);
    return path ? this.#indexed().tagCount(path) : 0;
  }

  #indexed(): NoteIndex {
    return this.#index.sync(this.notes);
  }

  /// The note a pane shows; undefined when there is none.
  paneNote(pane: PaneId): PageNote | undefined {
    if (pane === 'primary') return this.selectedNote;
    if (pane === 'secondary') {
      return (
        this.#liveNote(this.secondaryNoteId) ??
        this.notes.find((note) => note.id !== this.#selectedNoteId) ??
        this.notes[0]
      );
    }
    const extra = this.extraPanes.find((each) => each.id === pane);
    if (!extra) return undefined;
    return this.#liveNote(extra.noteId) ?? this.notes[0];
  }

  /// The icon the user chose for a tag.
  customTagIcon(tag: string): string | undefined {
    return this.tagCustomization.icon(normalizeTagPath(tag));
  }

  isNotePinnedForPane(pane: PaneId): boolean {
    return this.paneNote(pane)?.pinned ?? false;
  }

  // -------------------------------------------------------- notes and panes

  /// Shows a filter's notes; opens its first note when the selected one is
  /// not among them.
  selectTag(filter: string): void {
    this.workspaceMode = 'notes';
    this.mobilePane = 'notes';
    this.selectedTagId = filter;
    const list = this.notesForFilter(filter);
    if (!list.some((note) => note.id === this.#selectedNoteId) && list.length > 0) this.openNoteInPrimary(list[0]);
  }

  /// Opens a note chosen in the note list in the active pane (archived and
  /// deleted notes always in the primary pane).
  loadNoteFromSidebar(note: PageNote): void {
    const live = this.#isLive(note.id);
    const pane = this.activeEditorPane;
    this.mobilePane = 'editor';
    if (live && pane === 'secondary' && this.splitOpen) this.openNoteInSecondary(note);
    else if (live && this.extraPanes.some((extra) => extra.id === pane)) this.openNoteInExtraPane(pane, note);
    else this.openNoteInPrimary(note);
  }

  /// A new note under the current tag filter, opened in `pane` with the
  /// cursor after "# ". Nothing is written until its first edit.
  async createBlankNote(options: { openInNewTab?: boolean; pane?: PaneId } = {}): Promise<void> {
    await this.#queue.flush();
    this.mobilePane = 'editor';
    this.#openBlankNote(options.pane ?? 'primary', options.openInNewTab ?? false);
  }

  /// Opens a note in the primary pane with the cursor at `cursor`.
  openNoteInPrimary(note: PageNote, cursor = 0): void {
    if (this.#selectedNoteId !== note.id) this.discardUntouchedNewNote(this.#selectedNoteId);
    void this.#queue.flush();
    this.activeEditorPane = 'primary';
    this.bars.resetPane('primary');
    this.#selectedNoteId = note.id;
    this.editorTabs = this.#showInActiveTab(this.editorTabs, this.activeTabId, note.id);
    this.#primaryTagInput = formatTagInput(note.tags);
    this.isViewingVersion = false;
    this.isViewingDeletedNote = this.recentlyDeletedNotes.some((each) => each.id === note.id);
    this.isViewingArchivedNote = !this.isViewingDeletedNote && this.archivedNotes.some((each) => each.id === note.id);
    this.history.primaryNoteOpened();
    const body = noteBody(note.content);
    this.stats = textStats(body);
    if (this.#isLive(note.id)) this.#setSyncBase(note.id);
    const editor = this.#editors.get('primary');
    if (editor) {
      this.#replaceDocument('primary', body, { anchor: cursor, head: cursor });
      editor.setReadOnly(this.isViewingDeletedNote || this.isViewingArchivedNote);
      this.#focusSoon('primary');
    }
  }

  /// Opens a live note in the secondary pane.
  openNoteInSecondary(note: PageNote, cursor = 0): void {
    if (!this.#isLive(note.id)) return;
    if (this.secondaryNoteId && this.secondaryNoteId !== note.id) this.discardUntouchedNewNote(this.secondaryNoteId);
    if (this.secondaryNoteId) void this.#queue.flush(this.secondaryNoteId);
    this.activeEditorPane = 'secondary';
    this.bars.resetPane('secondary');
    this.secondaryNoteId = note.id;
    this.secondaryEditorTabs = this.#showInActiveTab(this.secondaryEditorTabs, this.secondaryActiveTabId, note.id);
    this.secondaryTagInput = formatTagInput(note.tags);
    this.secondaryIsViewingVersion = false;
    this.history.secondaryPaneChanged();
    this.#replaceDocument('secondary', noteBody(note.content), { anchor: cursor, head: cursor });
    this.#editors.get('secondary')?.setReadOnly(false);
    this.#focusSoon('secondary');
  }

  /// Opens a live note in an extra pane.
  openNoteInExtraPane(pane: PaneId, note: PageNote, cursor = 0): void {
    const extra = this.extraPanes.find((each) => each.id === pane);
    if (!extra || !this.#isLive(note.id)) return;
    if (extra.noteId !== note.id) {
      this.discardUntouchedNewNote(extra.noteId);
      void this.#queue.flush(extra.noteId);
    }
    this.activeEditorPane = pane;
    this.#updateExtra(pane, {
      noteId: note.id,
      tagInput: formatTagInput(note.tags),
      tabs: this.#showInActiveTab(extra.tabs, extra.activeTabId, note.id)
    });
    this.#replaceDocument(pane, noteBody(note.content), { anchor: cursor, head: cursor });
    this.#focusSoon(pane);
  }

  /// Drops a new note that was never edited; nothing is written for it.
  discardUntouchedNewNote(id: string): void {
    if (!this.#isUntouchedNewNote(id)) return;
    this.notes = this.notes.filter((note) => note.id !== id);
    this.#persistedIds.delete(id);
    if (this.#selectedNoteId !== id) this.editorTabs = this.editorTabs.filter((tab) => tab.noteId !== id);
    if (this.secondaryNoteId !== id) this.secondaryEditorTabs = this.secondaryEditorTabs.filter((tab) => tab.noteId !== id);
    this.extraPanes = this.extraPanes.map((extra) =>
      extra.noteId === id ? extra : { ...extra, tabs: extra.tabs.filter((tab) => tab.noteId !== id) }
    );
  }

  setActiveEditorPane(pane: PaneId): void {
    this.activeEditorPane = pane;
  }

  /// Splits the active pane; the new pane opens on a new blank note.
  async splitPane(direction: SplitDirection): Promise<void> {
    if (this.editorPaneCount >= maxPanes) return;
    await this.#queue.flush();
    if (this.editorPaneCount >= maxPanes) return;
    const note = this.#makeNewNote();
    this.notes = [note, ...this.notes];
    const target = this.#hasLeaf(this.splitLayout, this.activeEditorPane) ? this.activeEditorPane : 'primary';
    this.splitDirection = direction;
    let pane: PaneId;
    if (!this.splitOpen) {
      pane = 'secondary';
      const tab = { id: newTabId('tab-secondary'), noteId: note.id };
      this.secondaryNoteId = note.id;
      this.secondaryTagInput = formatTagInput(note.tags);
      this.secondaryEditorTabs = [tab];
      this.secondaryActiveTabId = tab.id;
      this.secondaryIsViewingVersion = false;
      this.splitOpen = true;
    } else {
      pane = `split-${this.#nextExtraPane++}`;
      const tab = { id: newTabId(`tab-${pane}`), noteId: note.id };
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
    this.splitLayout = this.#replaceLeaf(this.splitLayout, target, {
      type: 'split',
      direction,
      ratio: 0.5,
      first: { type: 'leaf', pane: target },
      second: { type: 'leaf', pane }
    });
    this.#replaceDocument(pane, newNoteBody, { anchor: 2, head: 2 });
    // The new pane's editor is made once its host is in the page.
    this.#frame(() => {
      const editor = this.#editors.get(pane);
      if (!editor) return;
      if (editor.getText() === newNoteBody) this.#replaceDocument(pane, newNoteBody, { anchor: 2, head: 2 });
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
    const target = pane === 'primary' ? this.#leaves(this.splitLayout).filter((each) => each !== 'primary').pop() : pane;
    if (!target) return;
    if (target === 'secondary') {
      if (!this.splitOpen) return;
      await this.#queue.flush(this.secondaryNoteId);
      this.splitOpen = false;
      this.#editors.delete('secondary');
      this.secondaryNoteId = '';
      this.secondaryTagInput = '';
      this.secondaryEditorTabs = [];
      this.secondaryActiveTabId = '';
      this.secondaryIsViewingVersion = false;
      this.secondarySearchOpen = false;
      this.secondarySearchQuery = '';
      this.history.secondaryPaneChanged();
      this.splitLayout = this.#removeLeaf(this.splitLayout, target);
      this.activeEditorPane = 'primary';
      this.#frame(() => this.#editors.get('primary')?.focus?.());
      return;
    }
    const extra = this.extraPanes.find((each) => each.id === target);
    if (!extra) return;
    await this.#queue.flush(extra.noteId);
    this.#editors.delete(target);
    this.extraPanes = this.extraPanes.filter((each) => each.id !== target);
    this.splitLayout = this.#removeLeaf(this.splitLayout, target);
    const next = (this.activeEditorPane = this.#leaves(this.splitLayout).pop() ?? 'primary');
    this.#frame(() => this.#editors.get(next)?.focus?.());
  }

  /// Sets the share of the first child of the split node at `path` (steps
  /// "first" or "second" joined by ".", empty for the root), limited to
  /// 0.12 to 0.88. A path that runs into a leaf changes nothing.
  resizeSplitPane(path: string, ratio: number): void {
    const steps = path === '' ? [] : path.split('.');
    const resize = (node: SplitLayout, at: number): SplitLayout | null => {
      if (node.type === 'leaf') return null;
      if (at === steps.length) return { ...node, ratio: Math.min(0.88, Math.max(0.12, ratio)) };
      const step = steps[at];
      if (step !== 'first' && step !== 'second') return null;
      const child = resize(node[step], at + 1);
      return child && { ...node, [step]: child };
    };
    const next = resize(this.splitLayout, 0);
    if (next) this.splitLayout = next;
  }

  /// A new tab in `pane` on a new blank note.
  createEditorTab(pane: PaneId): Promise<void> {
    return this.createBlankNote({ openInNewTab: true, pane });
  }

  /// Makes a tab of a pane active and opens its note there.
  selectEditorTab(tabId: string, pane: PaneId = 'primary'): void {
    this.activeEditorPane = pane;
    const tabs = this.#tabsOf(pane);
    const tab = tabs.find((each) => each.id === tabId);
    if (!tab || tabId === this.#activeTabOf(pane)) return;
    const note = this.#findNote(tab.noteId);
    if (note) this.#openInTab(pane, tabId, note);
  }

  /// Closes a tab (never a pane's last one); closing the active tab opens
  /// the tab now at its place, or the last one.
  closeEditorTab(tabId: string, pane: PaneId = 'primary'): void {
    const tabs = this.#tabsOf(pane);
    const at = tabs.findIndex((tab) => tab.id === tabId);
    if (tabs.length <= 1 || at < 0) return;
    const rest = tabs.filter((tab) => tab.id !== tabId);
    this.#setTabs(pane, rest);
    if (tabId !== this.#activeTabOf(pane)) return;
    const next = rest[Math.min(at, rest.length - 1)];
    const note = this.#findNote(next.noteId);
    if (note) this.#openInTab(pane, next.id, note);
  }

  #tabsOf(pane: PaneId): EditorTab[] {
    if (pane === 'primary') return this.editorTabs;
    if (pane === 'secondary') return this.secondaryEditorTabs;
    return this.extraPanes.find((extra) => extra.id === pane)?.tabs ?? [];
  }

  #activeTabOf(pane: PaneId): string {
    if (pane === 'primary') return this.activeTabId;
    if (pane === 'secondary') return this.secondaryActiveTabId;
    return this.extraPanes.find((extra) => extra.id === pane)?.activeTabId ?? '';
  }

  #setTabs(pane: PaneId, tabs: EditorTab[]): void {
    if (pane === 'primary') this.editorTabs = tabs;
    else if (pane === 'secondary') this.secondaryEditorTabs = tabs;
    else this.#updateExtra(pane, { tabs });
  }

  #openInTab(pane: PaneId, tabId: string, note: PageNote): void {
    if (pane === 'primary') {
      this.activeTabId = tabId;
      this.openNoteInPrimary(note);
    } else if (pane === 'secondary') {
      this.secondaryActiveTabId = tabId;
      this.openNoteInSecondary(note);
    } else {
      this.#updateExtra(pane, { activeTabId: tabId });
      this.openNoteInExtraPane(pane, note);
    }
  }

  // ----------------------------------------------------------------- editing

  /// Puts an edited body into the live note with the id (title, excerpt,
  /// tags and time derived again) and, with a source pane, into every other
  /// pane showing it. Answers the note's new text, or null when the note is
  /// not live.
  rebuildEditedNote(id: string, body: string, source?: PaneId): string | null {
    const note = this.#liveNote(id);
    if (!note) return null;
    // A note stored with CR LF line ends keeps them.
    const text = this.#lineEnds.withBody(id, note.content, body);
    this.#putLive(rebuiltNote(note, text));
    if (source !== undefined) this.propagateBody(id, body, source);
    return text;
  }

  /// The change handler of every pane's editor.
  editorChanged(pane: PaneId): void {
    const editor = this.#editors.get(pane);
    if (!editor) return;
    if (pane === 'primary') this.#scheduleStats();
    if (this.#changingByPage.has(pane)) return;
    const id = this.#paneNoteId(pane);
    if (id === undefined || !this.#isLive(id) || this.#showsVersion(pane)) return;
    if (pane === 'primary' && (this.isViewingDeletedNote || this.isViewingArchivedNote)) return;
    const text = this.rebuildEditedNote(id, editor.getText(), pane);
    if (text !== null) this.#queue.schedule(id, text);
  }

  /// Gives every pane other than `source` that shows the note the body,
  /// each keeping its selection.
  propagateBody(id: string, body: string, source?: PaneId): void {
    for (const pane of this.#panesShowing(id)) {
      if (pane === source) continue;
      this.#replaceDocument(pane, body);
      if (pane === 'primary') this.stats = textStats(body);
    }
  }

  /// Writes every open editor's text into its note and queues it: before a
  /// close and when the page is hidden. An untouched new note is not queued.
  pushOpenEditors(): void {
    for (const pane of this.#paneIds()) {
      const editor = this.#editors.get(pane);
      const id = this.#paneNoteId(pane);
      if (!editor || id === undefined || !this.#isLive(id) || this.#showsVersion(pane)) continue;
      const text = editor.getText();
      if (!this.#persistedIds.has(id) && text === newNoteBody) {
        this.#queue.cancel(id);
        continue;
      }
      this.#queueChangedText(id, text);
    }
  }

  // Queues an editor's text for its live note unless the note already holds
  // it with nothing pending: it is stored, and writing it again would only
  // change its time.
  #queueChangedText(id: string, text: string, source?: PaneId): void {
    const note = this.#liveNote(id);
    if (!note || (text === editedBody(note.content) && !this.#queue.has(id))) return;
    const rebuilt = this.rebuildEditedNote(id, text, source);
    if (rebuilt !== null) this.#queue.schedule(id, rebuilt);
  }

  /// A flush point (the page hidden or unloaded).
  flushOpenEditors(): Promise<boolean> {
    this.pushOpenEditors();
    return this.#queue.flush();
  }

  /// Closes the window once every edit is stored; stays open when a save
  /// fails (the queue keeps retrying). The window asks only once every key
  /// it handed to the page was dispatched; the editors are read a task
  /// later, when what those keys typed is in them. One close at a time.
  async closeWindow(): Promise<boolean> {
    if (this.#closing) return false;
    this.#closing = true;
    try {
      await new Promise((resolve) => setTimeout(resolve, 0));
      if (!(await this.flushOpenEditors())) return false;
      await this.native.destroyWindow();
      return true;
    } catch {
      return false;
    } finally {
      this.#closing = false;
    }
  }

  /// Waits until the pending save of `id` (or of every note) is written;
  /// answers whether everything it took was stored.
  flush(id?: string): Promise<boolean> {
    return this.#queue.flush(id);
  }

  // -------------------------------------------------------------------- tags

  addTagToPane(pane: PaneId, tag: string): void {
    const note = this.paneNote(pane);
    if (note) this.setPaneTags(pane, [...note.tags, tag]);
  }

  removeTagFromPane(pane: PaneId, tag: string): void {
    const path = normalizeTagPath(tag);
    const note = this.paneNote(pane);
    if (path === '' || !note) return;
    this.setPaneTags(
      pane,
      note.tags.filter((each) => normalizeTagPath(each) !== path)
    );
  }

  editTagForPane(pane: PaneId, oldTag: string, newTag: string): void {
    const path = normalizeTagPath(oldTag);
    const note = this.paneNote(pane);
    if (path === '' || normalizeTagPath(newTag) === '' || !note) return;
    this.setPaneTags(
      pane,
      note.tags.map((each) => (normalizeTagPath(each) === path ? newTag : each))
    );
  }

  /// Sets the tags of a pane's note and queues the new text.
  setPaneTags(pane: PaneId, tags: readonly string[]): void {
    if (this.#showsVersion(pane)) return;
    if (pane === 'primary' && (this.isViewingDeletedNote || this.isViewingArchivedNote)) return;
    const note = this.paneNote(pane);
    if (!note || !this.#isLive(note.id)) return;
    const list = normalizedTagList(tags);
    const text = this.retagNote(note.id, list);
    if (text === null) return;
    this.#setTagInput(pane, formatTagInput(list));
    this.#queue.schedule(note.id, text);
  }

  /// Writes the tags into the live note's text; answers the text.
  retagNote(id: string, tags: readonly string[]): string | null {
    const note = this.#liveNote(id);
    if (!note) return null;
    const text = writeNoteTags(note.content, tags);
    this.#putLive({ ...rebuiltNote(note, text), tags: [...tags] });
    return text;
  }

  /// Renames the last segment of a tag (and moves the paths below it) and
  /// sets its icon; an empty icon removes it.
  async saveTagEdit(tagId: string, newName: string, icon: string): Promise<void> {
    const path = normalizeTagPath(tagId);
    if (path === '') return;
    const segment = normalizeTagPath(newName).split('/').pop() ?? '';
    const slash = path.lastIndexOf('/');
    const renamed = segment === '' ? null : slash < 0 ? segment : `${path.slice(0, slash)}/${segment}`;
    if (renamed !== null && renamed !== path) {
      await this.renameTagPath(path, renamed);
      this.tagCustomization.setIcon(renamed, icon);
    } else {
      this.tagCustomization.setIcon(path, icon);
    }
  }

  /// Moves every note's tags at or below `from` to `to`, keeping the notes'
  /// modification times. A note whose write fails keeps its tags.
  async renameTagPath(from: string, to: string): Promise<void> {
    await this.#queue.flush();
    for (const { id } of [...this.notes]) {
      await this.#queue.exclusive(id, async () => {
        const note = this.#liveNote(id);
        const mapped = note && renamedTags(readNoteTags(note.content), from, to);
        if (!note || !mapped) return;
        let answer: PageNote;
        try {
          answer = await this.native.writeNotePreserveMtime(id, writeNoteTags(note.content, mapped));
        } catch {
          return;
        }
        this.#adoptFrontMatterAnswer(id, answer, (text) => {
          const tags = renamedTags(readNoteTags(text), from, to);
          return tags ? writeNoteTags(text, tags) : text;
        });
      });
    }
    this.tagCustomization.renamePrefix(from, to);
    const filterPath = filterTagPath(this.selectedTagId);
    if (filterPath !== null) {
      const moved = renamedTags([filterPath], from, to);
      if (moved) this.selectedTagId = tagFilter(moved[0]);
    }
  }

  // -------------------------------------------------------------------- pins

  togglePinNoteForPane(pane: PaneId): Promise<void> {
    const note = this.paneNote(pane);
    return note ? this.togglePinNoteFromSidebar(note) : Promise.resolve();
  }

  togglePinNoteFromSidebar(note: PageNote): Promise<void> {
    if (!this.#isLive(note.id)) return Promise.resolve();
    return this.setNotePinned(note.id, !this.#liveNote(note.id)!.pinned);
  }

  /// Pins or unpins a live note without changing its modification time.
  async setNotePinned(id: string, pinned: boolean): Promise<void> {
    await this.#queue.flush(id);
    await this.#queue.exclusive(id, async () => {
      const note = this.#liveNote(id);
      if (!note || note.pinned === pinned) return;
      let answer: PageNote;
      try {
        answer = await this.native.writeNotePreserveMtime(id, writeNotePinned(note.content, pinned));
      } catch {
        return;
      }
      this.#adoptFrontMatterAnswer(id, answer, (text) => writeNotePinned(text, pinned));
    });
  }

  // ------------------------------------------------------ records and todos

  selectRecordType(type: string): void {
    this.selectedRecordType = type;
    this.workspaceMode = 'collections';
    this.mobilePane = 'notes';
  }

  selectTodos(): void {
    this.workspaceMode = 'todos';
    this.mobilePane = 'notes';
  }

  /// Opens a live note in the primary pane with the cursor at `from`; two
  /// frames later the range is scrolled into view.
  openRecordSource(noteId: string, from = 0, to = from): void {
    const note = this.#liveNote(noteId);
    if (!note) return;
    this.workspaceMode = 'notes';
    this.mobilePane = 'editor';
    this.selectedTagId = filterIds.all;
    this.openNoteInPrimary(note, from);
    this.#frame(() => this.#frame(() => this.#editors.get('primary')?.revealRange?.(from, to)));
  }

  openTodoSource(todo: TodoItem): void {
    this.openRecordSource(todo.sourceNoteId, todo.sourceFrom, todo.sourceTo);
  }

  toggleTodo(todo: TodoItem, checked: boolean): void {
    this.updateTodoLine(todo, todoLine(todo, { checked }));
  }

  updateTodoText(todo: TodoItem, text: string): void {
    this.updateTodoLine(todo, todoLine(todo, { text }));
  }

  /// Replaces a todo's line in its note and queues the note. `expected` is
  /// the line the caller last wrote at the todo's place, when the todo no
  /// longer describes it (a row being edited). Answers false, changing
  /// nothing, when the note no longer holds that line there.
  updateTodoLine(todo: TodoItem, line: string, expected?: string): boolean {
    const note = this.#liveNote(todo.sourceNoteId);
    if (!note) return false;
    // The todo's range covers exactly its line, so the text after it stays
    // whatever break (LF, CR, U+2028, U+2029) ends the line.
    const body = noteBody(note.content).replace(/\r\n/g, '\n');
    if (!todoLineStands(body, todo, expected)) return false;
    const to = expected === undefined ? todo.sourceTo : todo.sourceFrom + expected.length;
    const oneLine = line.replace(/\s*[\r\n\u2028\u2029]+\s*/g, ' ');
    this.#writeBody(note.id, body.slice(0, todo.sourceFrom) + oneLine + body.slice(to));
    return true;
  }

  /// Appends a task line to the note the filter points at.
  createTodo(text: string, filter: string): void {
    const typed = text.trim();
    const task = matchTaskLine(typed);
    const trimmed = (task ? typed.slice(task.contentFrom) : typed).trim();
    if (trimmed === '') return;
    const shown = this.#liveNote(this.#selectedNoteId);
    let target: PageNote | undefined;
    if (filter !== filterIds.all) {
      target =
        shown && noteMatchesFilter(shown, filter) ? shown : this.notesForFilter(filter).find((note) => this.#isLive(note.id));
    } else {
      target = shown ?? this.notes[0];
    }
    if (!target) return;
    const body = noteBody(target.content);
    const joint = body === '' || body.endsWith('\n') ? '' : '\n';
    this.#writeBody(target.id, `${body}${joint}- [ ] ${trimmed}`);
  }

  // ---------------------------------------------- reveal, export and print

  /// Opens the statistics of a pane's note: counts of the editor's text,
  /// and the file's times once the native side answers.
  async openNoteStats(pane: PaneId = this.activeEditorPane): Promise<void> {
    const note = this.paneNote(pane);
    if (!note) return;
    const editor = this.#editors.get(pane);
    const body = noteBody(editor ? withNoteBody(note.content, editor.getText()) : note.content);
    const { words, characters } = textStats(body);
    const time = note.updatedAt || Date.now();
    const request = ++this.#statsRequests;
    this.noteStatsInfo = { title: note.title, words, characters, createdAt: time, updatedAt: time };
    this.noteStatsOpen = true;
    try {
      const times = await this.native.noteStats(note.id);
      if (request === this.#statsRequests && this.noteStatsInfo) this.noteStatsInfo = { ...this.noteStatsInfo, ...times };
    } catch {
      // The note's own time stays.
    }
  }

  closeNoteStats(): void {
    this.noteStatsOpen = false;
  }

  async showNoteInFinderForPane(pane: PaneId): Promise<void> {
    const note = this.paneNote(pane);
    if (!note) return;
    if (this.#isLive(note.id)) await this.#queue.flush(note.id);
    try {
      await this.native.showNoteInFileManager(note.id);
    } catch {
      // Not shown on the desktop layout.
    }
  }

  async exportNoteForPane(pane: PaneId): Promise<void> {
    const prepared = await this.#paneTextForOutput(pane);
    if (!prepared) return;
    try {
      await this.native.exportNote(prepared.id, prepared.text);
    } catch {
      // Not shown on the desktop layout.
    }
  }

  async printNoteForPane(pane: PaneId): Promise<void> {
    const prepared = await this.#paneTextForOutput(pane);
    if (!prepared) return;
    try {
      await this.native.printNotePdf(prepared.id, prepared.text);
    } catch {
      // Not shown on the desktop layout.
    }
  }

  /// Mobile: renders the pane's text as shown (nothing is saved) and hands
  /// the PDF to the system's share sheet.
  async shareCurrentNote(pane: PaneId): Promise<void> {
    const note = this.paneNote(pane);
    if (!note) return;
    const editor = this.#editors.get(pane);
    const text = editor ? withNoteBody(note.content, editor.getText()) : note.content;
    try {
      await this.native.sharePdf(await this.native.renderNotePdf(note.id, text));
    } catch {
      // Not shown.
    }
  }

  // ---------------------------------------------------- archive and delete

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
    return this.#restoreSelected(this.isViewingArchivedNote ? 'archived' : 'deleted');
  }

  /// Only the primary pane shows read-only notes; other panes do nothing.
  restoreReadOnlyNoteForPane(pane: PaneId): Promise<void> {
    return pane === 'primary' ? this.restoreSelectedReadOnlyNote() : Promise.resolve();
  }

  /// An attempt to type into the primary pane's read-only note: opens the
  /// restore dialog. Answers whether the input must be stopped.
  requestReadOnlyEdit(): boolean {
    if (!this.isViewingDeletedNote && !this.isViewingArchivedNote) return false;
    this.deletedEditError = '';
    this.deletedEditDialogOpen = true;
    return true;
  }

  closeDeletedEditDialog(): void {
    this.deletedEditDialogOpen = false;
    this.deletedEditError = '';
  }

  requestPermanentDeleteSelectedNote(): void {
    if (!this.#findIn(this.recentlyDeletedNotes, this.#selectedNoteId)) return;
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
    const note = this.#findIn(this.recentlyDeletedNotes, this.#selectedNoteId);
    if (!note) {
      this.permanentDeleteDialogOpen = false;
      return;
    }
    try {
      await this.native.permanentlyDeleteDeletedNote(note.id);
    } catch (error) {
      this.permanentDeleteError = String(error);
      return;
    }
    const index = Math.max(0, this.editorTabs.findIndex((tab) => tab.id === this.activeTabId));
    this.recentlyDeletedNotes = this.recentlyDeletedNotes.filter((each) => each.id !== note.id);
    const remaining = this.editorTabs.filter((tab) => tab.noteId !== note.id);
    this.editorTabs = remaining;
    this.closeDeletedEditDialog();
    this.closePermanentDeleteDialog();
    this.isViewingDeletedNote = false;
    if (remaining.length > 0) {
      const tab = remaining[Math.min(index, remaining.length - 1)];
      const shown = this.#liveNote(tab.noteId) ?? this.#findIn(this.recentlyDeletedNotes, tab.noteId);
      if (shown) {
        this.activeTabId = tab.id;
        this.openNoteInPrimary(shown);
        return;
      }
    }
    const single = (shown: PageNote) => {
      const tab = { id: newTabId('tab'), noteId: shown.id };
      this.editorTabs = [tab];
      this.activeTabId = tab.id;
      this.openNoteInPrimary(shown);
    };
    if (this.selectedTagId === filterIds.recentlyDeleted && this.recentlyDeletedNotes.length > 0) single(this.recentlyDeletedNotes[0]);
    else {
      this.selectedTagId = filterIds.all;
      if (this.notes.length > 0) single(this.notes[0]);
      else this.#openBlankNote('primary', true);
    }
  }

  // ------------------------------------------------------------ window, menu

  openSettings(): void {
    this.settingsOpen = true;
  }

  closeSettings(): void {
    this.settingsOpen = false;
  }

  /// Shows both sidebars at their default widths and the window at its
  /// default size.
  async restoreDefaultSidebarWidths(): Promise<void> {
    this.endSidebarResize();
    this.sidebarsCollapsed = false;
    this.tagColumnWidth = tagColumnWidth;
    this.notesColumnWidth = notesColumnWidth;
    try {
      await this.native.setSize(defaultWindowSize);
    } catch {
      // Not shown.
    }
  }

  // ----------------------------------- sidebars, focus mode and mobile panes

  /// Title-bar visibility of the panes (focus mode).
  readonly bars = new BarVisibility();
  focusMode = $state(false);
  #collapsedBeforeFocus = false;
  #endResize: (() => void) | undefined;

  /// The mobile layout (set by the page's mobile detection).
  isMobile = $state(false);
  isIOS = $state(false);
  mobilePane = $state<MobilePane>('editor');
  paneDragging = $state(false);
  #paneDragValue = $state(2);
  #paneDragStart = 2;

  get titlebarActionsHidden(): boolean {
    return this.bars.titlebarActionsHidden;
  }

  get secondaryTitlebarActionsHidden(): boolean {
    return this.bars.secondaryTitlebarActionsHidden;
  }

  /// The sidebar toggle is hidden with the sidebars collapsed and the chrome hidden.
  get topControlsHidden(): boolean {
    return this.sidebarsCollapsed && this.bars.titlebarActionsHidden;
  }

  get mobilePaneIndex(): number {
    return mobilePanes.indexOf(this.mobilePane);
  }

  /// The pane position: the drag value while dragging, else the pane's index.
  get mobilePaneValue(): number {
    return this.paneDragging ? this.#paneDragValue : this.mobilePaneIndex;
  }

  /// Asks the window to follow the pointer (primary button only).
  startWindowDrag(event: PointerEvent): void {
    if (event.button !== 0) return;
    event.preventDefault();
    this.native.startDragging().catch(() => undefined);
  }

  /// Drags a column's right edge until the first pointer release; the width
  /// follows the pointer within the column's limits.
  startSidebarResize(event: PointerEvent, target: 'tags' | 'notes'): void {
    if (event.button !== 0) return;
    event.preventDefault();
    this.endSidebarResize();
    const startX = event.clientX;
    const startWidth = target === 'tags' ? this.tagColumnWidth : this.notesColumnWidth;
    const limits = target === 'tags' ? tagColumnLimits : notesColumnLimits;
    const move = (moved: PointerEvent) => {
      const width = Math.min(limits.max, Math.max(limits.min, startWidth + (moved.clientX - startX)));
      if (target === 'tags') this.tagColumnWidth = width;
      else this.notesColumnWidth = width;
    };
    const up = () => this.endSidebarResize();
    document.body.classList.add('is-resizing-sidebar');
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', up);
    this.#endResize = () => {
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', up);
      document.body.classList.remove('is-resizing-sidebar');
    };
  }

  /// Ends a column resize in progress.
  endSidebarResize(): void {
    const end = this.#endResize;
    this.#endResize = undefined;
    end?.();
  }

  /// Desktop: flips the collapse; mobile: one pane back.
  toggleSidebars(): void {
    if (this.isMobile) {
      this.mobileNavigateBack();
      return;
    }
    this.endSidebarResize();
    this.sidebarsCollapsed = !this.sidebarsCollapsed;
  }

  toggleFocusMode(): void {
    if (this.focusMode) {
      this.focusMode = false;
      this.sidebarsCollapsed = this.#collapsedBeforeFocus;
      this.bars.setHidden(false);
      return;
    }
    this.#collapsedBeforeFocus = this.sidebarsCollapsed;
    this.focusMode = true;
    this.sidebarsCollapsed = true;
    this.endSidebarResize();
    this.bars.setHidden(true);
    this.#frame(() => {
      const pane = this.activeEditorPane === 'secondary' && this.splitOpen ? 'secondary' : 'primary';
      this.#editors.get(pane)?.focus?.();
    });
  }

  enterFocusMode(): void {
    if (!this.focusMode) this.toggleFocusMode();
  }

  /// A pointer near the window's top or bottom edge leaves focus mode; the
  /// sidebars stay collapsed.
  focusModePointerMove(clientY: number, windowHeight: number): void {
    if (!this.focusMode) return;
    if (clientY > focusEdgeTop && clientY < windowHeight - focusEdgeBottom) return;
    this.focusMode = false;
    this.bars.setHidden(false);
  }

  showMobilePane(pane: MobilePane): void {
    this.mobilePane = pane;
  }

  /// One pane to the left; nothing in the tags pane.
  mobileNavigateBack(): void {
    const index = this.mobilePaneIndex;
    if (index <= 0) return;
    blurFocusedEditor();
    this.mobilePane = mobilePanes[index - 1];
  }

  /// Closes the history panel when it is open, else one pane back.
  mobileBack(): void {
    if (this.history.historyOpen) {
      this.history.toggleHistory(this.activeEditorPane).catch(() => undefined);
      return;
    }
    this.mobileNavigateBack();
  }

  beginPaneDrag(): boolean {
    if (!this.isMobile || this.mobilePaneIndex <= 0) return false;
    this.#paneDragStart = this.mobilePaneIndex;
    this.#paneDragValue = this.#paneDragStart;
    this.paneDragging = true;
    return true;
  }

  /// `fraction`: the dragged part of the window width (clamped to 0-1).
  updatePaneDrag(fraction: number): void {
    this.#paneDragValue = this.#paneDragStart - Math.min(1, Math.max(0, fraction));
  }

  endPaneDrag(complete: boolean): void {
    this.paneDragging = false;
    if (complete && this.#paneDragStart > 0) {
      blurFocusedEditor();
      this.mobilePane = mobilePanes[this.#paneDragStart - 1];
    }
  }

  // ------------------------------------------------ saving and outside changes

  /// Writes one note; the save operation of the queue. Answers whether the
  /// text was stored.
  async persistNote(id: string, text: string): Promise<boolean> {
    this.#lastSavedText.set(id, text);
    const wasLive = this.#isLive(id);
    let answer: PageNote;
    try {
      answer = await this.native.writeNoteFile(id, text);
    } catch {
      return false;
    }
    this.#lastSavedText.set(answer.id, answer.content);
    // A note archived, deleted or dropped while its save ran stays out of
    // the live list.
    if (wasLive && !this.#isLive(id)) return true;
    const pending = this.#queue.pendingSaves.get(answer.id);
    const newer = pending !== undefined && pending !== text;
    // The live copy keeps a newer pending text, so that nothing built on it
    // goes back to the older one.
    const current = this.#liveNote(answer.id);
    this.#putLive(newer && current ? rebuiltNote(current, pending) : answer, true);
    this.#persistedIds.add(answer.id);
    this.#stored.add(answer.id);
    this.history.noteSaved(answer.id);
    if (answer.id === id && answer.content !== text) await this.#adoptStoredText(id, text, answer, newer);
    return true;
  }

  /// Applies a note changed outside the page.
  applyChangedNote(note: PageNote): void {
    const known = this.#isLive(note.id);
    if (this.#demoGivesWay) {
      this.#demoGivesWay = false;
      this.#dropDemoNotes();
      this.selectedTagId = filterIds.all;
    }
    if (!this.#queue.has(note.id)) {
      const copy = this.#liveNote(note.id);
      let adopted = false;
      for (const pane of this.#panesShowing(note.id)) {
        const editor = this.#editors.get(pane)!;
        const text = editor.getText();
        if (text !== (copy ? editedBody(copy.content) : text)) continue;
        const body = editedBody(note.content);
        if (body !== text) {
          this.#replaceDocument(pane, body);
          if (pane === 'primary') this.stats = textStats(body);
        }
        this.#setTagInput(pane, formatTagInput(note.tags));
        adopted = true;
      }
      this.#putLive(note, true);
      if (adopted) this.#setSyncBase(note.id);
    } else {
      // The pending save merges the outside change in; the live copy keeps
      // the pending text.
      const copy = this.#liveNote(note.id);
      this.#putLive(copy ? rebuiltNote(copy, this.#queue.pendingSaves.get(note.id)!) : note, true);
    }
    if (!known) this.#persistedIds.add(note.id);
    this.#leaveMissingNotes(this.#liveNote(note.id));
    if (!known && this.notesLoading && this.#expectedPlaceholders > 0) {
      this.#expectedPlaceholders -= 1;
      if (this.#expectedPlaceholders === 0) this.#endLoading();
    }
  }

  /// Brings the live list in line with the notes folder: notes gone from
  /// disk leave it (unless never written or still waiting for a save), notes
  /// the page does not know join it.
  async reconcileLiveNotes(): Promise<void> {
    let onDisk: PageNote[];
    try {
      onDisk = await this.native.reconcileNotes();
    } catch {
      return;
    }
    const ids = new Set(onDisk.map((note) => note.id));
    const known = new Set([...this.notes, ...this.archivedNotes, ...this.recentlyDeletedNotes].map((note) => note.id));
    const kept = this.notes.filter((note) => ids.has(note.id) || !this.#persistedIds.has(note.id) || this.#queue.has(note.id));
    const added = onDisk.filter((note) => !known.has(note.id));
    for (const note of added) this.#persistedIds.add(note.id);
    this.notes = [...added, ...kept];
    this.#leaveMissingNotes();
  }

  /// The mobile host's report that a note was synced.
  async handleSyncedNote(id: string): Promise<void> {
    let note: PageNote | null;
    try {
      note = await this.native.readNote(id);
    } catch {
      return;
    }
    if (note === null) await this.reconcileLiveNotes();
    else if (note.content !== this.#lastSavedText.get(note.id)) this.applyChangedNote(note);
  }

  // ---------------------------------------------------------------- private

  async #firstLoad(): Promise<void> {
    let placeholders = 0;
    try {
      const snapshot = await this.native.initializeNotesStore();
      placeholders = snapshot.icloudPlaceholders;
      if (snapshot.notes.length + snapshot.archivedNotes.length + snapshot.recentlyDeletedNotes.length === 0) {
        if (placeholders > 0) this.#demoGivesWay = true;
      } else {
        this.notes = snapshot.notes;
        if (snapshot.notes.length > eagerNoteCount) this.#prepareLaterViews();
        this.archivedNotes = snapshot.archivedNotes;
        this.recentlyDeletedNotes = snapshot.recentlyDeletedNotes;
        this.#persistedIds = new Set(snapshot.notes.map((note) => note.id));
        this.selectedTagId = filterIds.all;
        if (snapshot.notes.length > 0) this.openNoteInPrimary(snapshot.notes[0]);
        else this.#leaveMissingNotes();
      }
    } catch {
      placeholders = 0;
    }
    if (this.#ended) return;
    if (placeholders > 0) {
      this.#expectedPlaceholders = placeholders;
      this.notesLoadingMessage = 'Downloading notes from iCloud…';
      this.#loadTimer = setTimeout(() => this.#endLoading(), icloudWaitMs);
    } else {
      this.#endLoading();
    }
  }

  // Reads the notes' todos and records after the next paint, a few
  // milliseconds at a time, so that input is never held up for a frame.
  #prepareLaterViews(): void {
    this.laterViewsReady = false;
    const slice = () => {
      if (this.#ended) return;
      const until = performance.now() + preparationSliceMs;
      if (this.#indexed().prepare(() => performance.now() < until)) this.laterViewsReady = true;
      else setTimeout(slice, 0);
    };
    this.#frame(() => setTimeout(slice, 0));
  }

  #endLoading(): void {
    clearTimeout(this.#loadTimer);
    this.#loadTimer = undefined;
    this.#expectedPlaceholders = 0;
    this.notesLoading = false;
  }

  // The demonstration notes leave, except ones the user has written to
  // disk or has a save waiting for.
  #dropDemoNotes(): void {
    const keep = (id: string) => this.#stored.has(id) || this.#queue.has(id);
    this.notes = this.notes.filter((note) => keep(note.id));
    this.#persistedIds = new Set([...this.#persistedIds].filter(keep));
  }

  // After the store answered a text other than the one sent: when the user
  // typed on, the sent text becomes the merge base of the next save; else
  // every pane showing the note gets the stored body.
  async #adoptStoredText(id: string, sent: string, answer: PageNote, newer: boolean): Promise<void> {
    const sentBody = editedBody(sent);
    const storedBody = editedBody(answer.content);
    // A conflict copy may have been written beside the note.
    if (storedBody !== sentBody) void this.reconcileLiveNotes();
    const panes = this.#panesShowing(id);
    const typedIn = panes.find((pane) => this.#editors.get(pane)!.getText() !== sentBody);
    if (newer || typedIn !== undefined) {
      await this.native.setSyncBase(id, sent);
      // The text being saved is still queued; only a newer one counts.
      if (!newer && typedIn !== undefined) {
        const text = this.rebuildEditedNote(id, this.#editors.get(typedIn)!.getText(), typedIn);
        if (text !== null) this.#queue.schedule(id, text);
      }
      return;
    }
    for (const pane of panes) {
      if (this.#editors.get(pane)!.getText() === storedBody) continue;
      this.#replaceDocument(pane, storedBody);
      if (pane === 'primary') this.stats = textStats(storedBody);
    }
  }

  // Takes the answer of a front-matter change (pin, tag rename). A text typed
  // while it ran gets the same change, so that its save does not undo it.
  #adoptFrontMatterAnswer(id: string, answer: PageNote, change: (text: string) => string): void {
    this.#lastSavedText.set(answer.id, answer.content);
    if (!this.#isLive(id)) return;
    const current = this.#liveNote(id)!;
    if (this.#queue.update(id, change)) {
      const pending = this.#queue.pendingSaves.get(id)!;
      this.#putLive({ ...rebuiltNote(current, pending), pinned: answer.pinned });
    } else {
      this.#putLive(answer);
    }
    this.#persistedIds.add(answer.id);
    const tags = this.#liveNote(answer.id)!.tags;
    for (const pane of this.#panesShowing(answer.id)) this.#setTagInput(pane, formatTagInput(tags));
  }

  // Writes a new body (line feeds only) into a live note (todo edits): every
  // pane showing it gets the body, and the note is queued with the line ends
  // it had.
  #writeBody(id: string, body: string): void {
    const note = this.#liveNote(id);
    if (!note) return;
    const text = this.#lineEnds.withBody(id, note.content, body);
    this.#putLive(rebuiltNote(note, text));
    this.propagateBody(id, body);
    this.#queue.schedule(id, text);
  }

  async #paneTextForOutput(pane: PaneId): Promise<{ id: string; text: string } | null> {
    const note = this.paneNote(pane);
    if (!note) return null;
    const editor = this.#editors.get(pane);
    // A shown version is exported as shown, never saved over the note.
    if (this.#isLive(note.id) && editor && !this.#showsVersion(pane)) {
      this.#queueChangedText(note.id, editor.getText(), pane);
      await this.#queue.flush(note.id);
    }
    const current = this.#findNote(note.id) ?? note;
    return { id: note.id, text: editor ? withNoteBody(current.content, editor.getText()) : current.content };
  }

  // Moves a live note to Recently Deleted or the archive: its pending save
  // is written first (a delete skips a note never stored), the move runs
  // while no save of the note can, and text typed during the move is
  // dropped with the note. Answers false when the move failed or the note
  // went away meanwhile; the page is then unchanged.
  async #moveNote(id: string, kind: MoveKind): Promise<boolean> {
    if (this.#queue.has(id) && (kind === 'archive' || this.#persistedIds.has(id))) {
      // An edit that could not be stored stays with the live note.
      if (!(await this.#queue.flush(id)) || !this.#isLive(id)) return false;
    } else {
      this.#queue.cancel(id);
    }
    return this.#queue.exclusive(id, async () => {
      if (!this.#isLive(id)) return false;
      // A first save that was under way has made the note persisted.
      if (this.#persistedIds.has(id)) {
        try {
          const answer = kind === 'delete' ? await this.native.deleteNoteFile(id) : await this.native.archiveNoteFile(id);
          if (answer.note) {
            const moved = answer.note;
            if (kind === 'delete') this.recentlyDeletedNotes = [moved, ...this.recentlyDeletedNotes.filter((each) => each.id !== moved.id)];
            else this.archivedNotes = [moved, ...this.archivedNotes.filter((each) => each.id !== moved.id)];
          }
        } catch {
          return false;
        }
      }
      this.#queue.cancel(id);
      this.#persistedIds.delete(id);
      this.notes = this.notes.filter((each) => each.id !== id);
      return true;
    });
  }

  async #moveSelectedNote(kind: MoveKind): Promise<void> {
    const note = this.selectedNote;
    const filter = this.selectedTagId;
    if (!note || !this.#isLive(note.id)) return;
    if (!(await this.#moveNote(note.id, kind))) return;
    const tabs = this.editorTabs;
    const index = Math.max(0, tabs.findIndex((tab) => tab.id === this.activeTabId));
    const remaining = tabs.filter((tab) => tab.noteId !== note.id);
    this.editorTabs = remaining;
    this.history.primaryNoteOpened();
    const kept: string[] = kind === 'delete' ? [filterIds.recentlyDeleted] : [filterIds.recentlyDeleted, filterIds.archived];
    let next = kept.includes(filter) ? undefined : this.notesForFilter(filter)[0];
    if (!next) {
      this.selectedTagId = filterIds.all;
      next = this.notesForFilter(filterIds.all)[0];
    }
    if (next) this.#showNextNote(next, remaining, index);
    else this.#openBlankNote('primary', true);
    this.#leaveMissingNotes();
  }

  // Shows a note in the primary pane after its note left: in a remaining
  // tab that shows it, else in the tab at the remembered place, else in a
  // new tab.
  #showNextNote(note: PageNote, remaining: EditorTab[], index: number): void {
    const showing = remaining.find((tab) => tab.noteId === note.id);
    if (showing) this.activeTabId = showing.id;
    else if (remaining.length > 0) {
      const tab = remaining[Math.min(index, remaining.length - 1)];
      this.editorTabs = remaining.map((each) => (each.id === tab.id ? { ...each, noteId: note.id } : each));
      this.activeTabId = tab.id;
    } else {
      const tab = { id: newTabId('tab'), noteId: note.id };
      this.editorTabs = [tab];
      this.activeTabId = tab.id;
    }
    this.openNoteInPrimary(note);
  }

  async #moveNoteForPane(pane: PaneId, kind: MoveKind): Promise<void> {
    if (pane === 'primary') return this.#moveSelectedNote(kind);
    const note = this.paneNote(pane);
    if (!note || !this.#isLive(note.id)) return;
    if (note.id === this.#selectedNoteId) return this.#moveSelectedNote(kind);
    if (!(await this.#moveNote(note.id, kind))) return;
    const other = () => this.notes.find((each) => each.id !== this.#selectedNoteId) ?? this.notes[0];
    if (pane === 'secondary') {
      const tabs = this.secondaryEditorTabs.filter((tab) => tab.noteId !== note.id);
      this.secondaryEditorTabs = tabs;
      this.secondaryIsViewingVersion = false;
      if (kind === 'delete') {
        const first = tabs[0];
        const shown = first && (this.#liveNote(first.noteId) ?? other());
        if (first && shown) {
          this.secondaryActiveTabId = first.id;
          this.openNoteInSecondary(shown);
        } else if (this.notes.length > 0) {
          const tab = { id: newTabId('tab-secondary'), noteId: other()!.id };
          this.secondaryEditorTabs = [tab];
          this.secondaryActiveTabId = tab.id;
          this.openNoteInSecondary(other()!);
        } else {
          this.#openBlankNote('secondary', true);
        }
      } else {
        const shown = other();
        if (shown) this.#showInPaneTab('secondary', tabs, shown);
      }
    } else {
      const extra = this.extraPanes.find((each) => each.id === pane);
      if (!extra) return;
      const tabs = extra.tabs.filter((tab) => tab.noteId !== note.id);
      this.#updateExtra(pane, { tabs });
      const shown = other();
      if (shown) this.#showInPaneTab(pane, tabs, shown);
    }
    this.#leaveMissingNotes();
  }

  // The first remaining tab of a pane (or a new one) shows the note.
  #showInPaneTab(pane: PaneId, tabs: EditorTab[], note: PageNote): void {
    const tab = tabs[0] ?? { id: newTabId(pane === 'secondary' ? 'tab-secondary' : `tab-${pane}`), noteId: note.id };
    this.#setTabs(pane, tabs.length > 0 ? tabs : [tab]);
    if (pane === 'secondary') {
      this.secondaryActiveTabId = tab.id;
      this.openNoteInSecondary(note);
    } else {
      this.#updateExtra(pane, { activeTabId: tab.id });
      this.openNoteInExtraPane(pane, note);
    }
  }

  async #moveNoteFromSidebar(note: PageNote, kind: MoveKind): Promise<void> {
    if (note.id === this.#selectedNoteId) return this.#moveNoteForPane('primary', kind);
    if (this.splitOpen && note.id === this.secondaryNoteId) return this.#moveNoteForPane('secondary', kind);
    const extra = this.extraPanes.find((each) => each.noteId === note.id);
    if (extra) return this.#moveNoteForPane(extra.id, kind);
    if (!this.#isLive(note.id) || !(await this.#moveNote(note.id, kind))) return;
    this.editorTabs = this.editorTabs.filter((tab) => tab.noteId !== note.id);
    this.secondaryEditorTabs = this.secondaryEditorTabs.filter((tab) => tab.noteId !== note.id);
    this.extraPanes = this.extraPanes.map((each) => ({ ...each, tabs: each.tabs.filter((tab) => tab.noteId !== note.id) }));
    this.#leaveMissingNotes();
  }

  async #restoreSelected(kind: 'deleted' | 'archived'): Promise<void> {
    const list = kind === 'deleted' ? this.recentlyDeletedNotes : this.archivedNotes;
    const note = this.#findIn(list, this.#selectedNoteId);
    if (!note) {
      this.deletedEditDialogOpen = false;
      return;
    }
    let answer: PageNote;
    try {
      answer = kind === 'deleted' ? await this.native.restoreDeletedNote(note.id) : await this.native.restoreArchivedNote(note.id);
    } catch (error) {
      this.deletedEditError = String(error);
      return;
    }
    this.notes = [answer, ...this.notes.filter((each) => each.id !== answer.id)];
    if (kind === 'deleted') this.recentlyDeletedNotes = this.recentlyDeletedNotes.filter((each) => each.id !== note.id);
    else this.archivedNotes = this.archivedNotes.filter((each) => each.id !== note.id);
    this.#persistedIds.add(answer.id);
    this.editorTabs = this.editorTabs.map((tab) => (tab.noteId === note.id ? { ...tab, noteId: answer.id } : tab));
    this.#selectedNoteId = answer.id;
    this.selectedTagId = filterIds.all;
    this.isViewingDeletedNote = false;
    this.isViewingArchivedNote = false;
    this.deletedEditDialogOpen = false;
    this.deletedEditError = '';
    this.openNoteInPrimary(answer);
  }

  #findIn(list: readonly PageNote[], id: string): PageNote | undefined {
    return list.find((note) => note.id === id);
  }

  // No editable pane stays on a note that is in no list: each such pane
  // opens another live note (`next` first for the primary pane), or a new
  // blank note when none is left.
  #leaveMissingNotes(next?: PageNote): void {
    if (this.#primaryLeftBehind()) {
      const note = next ?? this.notesForFilter(this.selectedTagId)[0] ?? this.notes[0];
      if (note) this.openNoteInPrimary(note);
      else this.#openBlankNote('primary', false);
    }
    if (this.splitOpen && !this.#isLive(this.secondaryNoteId)) {
      const note = this.paneNote('secondary');
      if (note) this.openNoteInSecondary(note);
    }
    for (const extra of this.extraPanes) {
      if (this.#isLive(extra.noteId)) continue;
      const note = this.notes.find((each) => each.id !== this.#selectedNoteId) ?? this.notes[0];
      if (note) this.openNoteInExtraPane(extra.id, note);
    }
  }

  // The primary pane shows a note that is neither live nor shown read-only
  // from its archived or deleted list.
  #primaryLeftBehind(): boolean {
    const id = this.#selectedNoteId;
    if (this.#isLive(id)) return false;
    const shown = this.isViewingVersion;
    if ((this.isViewingDeletedNote || shown) && this.recentlyDeletedNotes.some((note) => note.id === id)) return false;
    if ((this.isViewingArchivedNote || shown) && this.archivedNotes.some((note) => note.id === id)) return false;
    return true;
  }

  #makeNewNote(): PageNote {
    const path = filterTagPath(this.selectedTagId);
    const tags = path ? [path] : [];
    const id = newNoteId();
    const content = `---\nid: ${id}\n${formatTagsLine(tags)}\n---\n${newNoteBody}`;
    return normalizeNote({ id, title: 'Untitled', excerpt: 'No additional text', updatedAt: Date.now(), tags, content });
  }

  #openBlankNote(pane: PaneId, inNewTab: boolean): void {
    const note = this.#makeNewNote();
    this.notes = [note, ...this.notes];
    const cursor = newNoteBody.length;
    if (pane === 'secondary' && this.splitOpen) {
      if (inNewTab) {
        const tab = { id: newTabId('tab-secondary'), noteId: note.id };
        this.secondaryEditorTabs = [...this.secondaryEditorTabs, tab];
        this.secondaryActiveTabId = tab.id;
      }
      this.openNoteInSecondary(note, cursor);
    } else if (this.extraPanes.some((extra) => extra.id === pane)) {
      if (inNewTab) {
        const tab = { id: newTabId(`tab-${pane}`), noteId: note.id };
        const extra = this.extraPanes.find((each) => each.id === pane)!;
        this.#updateExtra(pane, { tabs: [...extra.tabs, tab], activeTabId: tab.id });
      }
      this.openNoteInExtraPane(pane, note, cursor);
    } else {
      if (inNewTab || this.editorTabs.length === 0) {
        const tab = { id: newTabId('tab'), noteId: note.id };
        this.editorTabs = [...this.editorTabs, tab];
        this.activeTabId = tab.id;
      }
      this.openNoteInPrimary(note, cursor);
    }
  }

  #isUntouchedNewNote(id: string): boolean {
    const note = this.#liveNote(id);
    return !!note && !this.#persistedIds.has(id) && !this.#queue.has(id) && noteBody(note.content) === newNoteBody;
  }

  #liveNote(id: string): PageNote | undefined {
    return this.notes.find((note) => note.id === id);
  }

  #isLive(id: string): boolean {
    return this.notes.some((note) => note.id === id);
  }

  #findNote(id: string): PageNote | undefined {
    return (
      this.#liveNote(id) ??
      this.archivedNotes.find((note) => note.id === id) ??
      this.recentlyDeletedNotes.find((note) => note.id === id)
    );
  }

  // Replaces the live note with the same id in place, or puts it first.
  #putLive(note: PageNote, insert = false): void {
    const at = this.notes.findIndex((each) => each.id === note.id);
    if (at >= 0) this.notes = this.notes.with(at, note);
    else if (insert) this.notes = [note, ...this.notes];
  }

  #paneIds(): PaneId[] {
    return ['primary', ...(this.splitOpen ? ['secondary'] : []), ...this.extraPanes.map((extra) => extra.id)];
  }

  #paneNoteId(pane: PaneId): string | undefined {
    if (pane === 'primary') return this.#selectedNoteId;
    if (pane === 'secondary') return this.splitOpen ? this.secondaryNoteId : undefined;
    return this.extraPanes.find((extra) => extra.id === pane)?.noteId;
  }

  #showsVersion(pane: PaneId): boolean {
    return (pane === 'primary' && this.isViewingVersion) || (pane === 'secondary' && this.secondaryIsViewingVersion);
  }

  // The panes whose editor shows the live note editable.
  #panesShowing(id: string): PaneId[] {
    if (!this.#isLive(id)) return [];
    return this.#paneIds().filter(
      (pane) =>
        this.#editors.has(pane) &&
        this.#paneNoteId(pane) === id &&
        !this.#showsVersion(pane) &&
        !(pane === 'primary' && (this.isViewingDeletedNote || this.isViewingArchivedNote))
    );
  }

  // A new document in a pane's editor with the given selection; without
  // one, the same document changed where it differs, so the selection stays
  // next to the same characters.
  #replaceDocument(pane: PaneId, text: string, selection?: EditorSelectionRange): void {
    const editor = this.#editors.get(pane);
    if (!editor) return;
    // The editors hold line feeds only.
    const body = withLineFeeds(text);
    this.#changingByPage.add(pane);
    try {
      if (!selection) {
        editor.updateDocument(body);
        return;
      }
      editor.replaceDocument(body, clampSelection(selection, body.length));
      // A new state has no highlighting; an open search keeps its matches.
      const { query } = this.noteSearch(pane);
      if (query) editor.setSearchQuery?.(query);
    } finally {
      this.#changingByPage.delete(pane);
    }
  }

  #setTagInput(pane: PaneId, text: string): void {
    if (pane === 'primary') this.#primaryTagInput = text;
    else if (pane === 'secondary') this.secondaryTagInput = text;
    else this.#updateExtra(pane, { tagInput: text });
  }

  #updateExtra(pane: PaneId, change: Partial<ExtraPane>): void {
    this.extraPanes = this.extraPanes.map((extra) => (extra.id === pane ? { ...extra, ...change } : extra));
  }

  #showInActiveTab(tabs: EditorTab[], activeId: string, noteId: string): EditorTab[] {
    return tabs.map((tab) => (tab.id === activeId ? { ...tab, noteId } : tab));
  }

  // The sync base becomes the page's copy of the note, unless a save of it
  // is waiting: that save refreshes the base itself, and a base ahead of
  // the disk would make the save take the disk's text.
  #setSyncBase(id: string): void {
    void this.#queue.exclusive(id, async () => {
      const note = this.#liveNote(id);
      if (note && !this.#queue.has(id)) await this.native.setSyncBase(id, note.content);
    });
  }

  // A pane that opened a note takes the focus in the next frame, whatever
  // had it; not while the first load runs, whose end places the focus.
  #focusSoon(pane: PaneId): void {
    if (this.notesLoading) return;
    this.#frame(() => this.#editors.get(pane)?.focus?.());
  }

  #scheduleStats(): void {
    clearTimeout(this.#statsTimer);
    this.#statsTimer = setTimeout(() => {
      const editor = this.#editors.get('primary');
      if (editor) this.stats = textStats(editor.getText());
    }, statsDelayMs);
  }

  // A version restored over a note: the answer replaces the note (and any
  // other of its id), tabs follow a changed id, the note opens in the pane
  // and every other pane showing it gets the stored body.
  #adoptRestoredNote(previousId: string, note: PageNote, pane: HistoryPane): void {
    this.notes = [note, ...this.notes.filter((each) => each.id !== previousId && each.id !== note.id)];
    this.#persistedIds.add(note.id);
    const follow = (tabs: EditorTab[]) => tabs.map((tab) => (tab.noteId === previousId ? { ...tab, noteId: note.id } : tab));
    this.editorTabs = follow(this.editorTabs);
    this.secondaryEditorTabs = follow(this.secondaryEditorTabs);
    if (pane === 'secondary') {
      this.secondaryNoteId = note.id;
      this.openNoteInSecondary(note);
    } else {
      this.#selectedNoteId = note.id;
      this.openNoteInPrimary(note);
    }
    this.propagateBody(note.id, noteBody(note.content), pane);
  }

  // A version copied into a new note: it opens in a new secondary tab, or in
  // the primary pane in place of the active tab's note.
  #adoptCopiedNote(note: PageNote, pane: HistoryPane): void {
    this.notes = [note, ...this.notes.filter((each) => each.id !== note.id)];
    this.#persistedIds.add(note.id);
    this.#stored.add(note.id);
    this.selectedTagId = filterIds.all;
    if (pane === 'secondary' && this.splitOpen) {
      const tab = { id: newTabId('tab-secondary'), noteId: note.id };
      this.secondaryEditorTabs = [...this.secondaryEditorTabs, tab];
      this.secondaryActiveTabId = tab.id;
      this.openNoteInSecondary(note);
    } else {
      this.openNoteInPrimary(note);
    }
  }

  #tabViews(tabs: readonly EditorTab[]): EditorTabView[] {
    return tabs.map((tab) => ({ ...tab, title: this.#findNote(tab.noteId)?.title ?? 'Untitled' }));
  }

  #sidebarNoteId(): string {
    const pane = this.activeEditorPane;
    if (pane === 'secondary' && this.splitOpen) return this.secondaryNoteId;
    if (pane !== 'primary' && pane !== 'secondary') {
      return this.extraPanes.find((extra) => extra.id === pane)?.noteId ?? this.#selectedNoteId;
    }
    return this.#selectedNoteId;
  }

  #hasLeaf(layout: SplitLayout, pane: PaneId): boolean {
    return this.#leaves(layout).includes(pane);
  }

  #leaves(layout: SplitLayout): PaneId[] {
    return layout.type === 'leaf' ? [layout.pane] : [...this.#leaves(layout.first), ...this.#leaves(layout.second)];
  }

  #replaceLeaf(layout: SplitLayout, pane: PaneId, node: SplitLayout): SplitLayout {
    if (layout.type === 'leaf') return layout.pane === pane ? node : layout;
    return { ...layout, first: this.#replaceLeaf(layout.first, pane, node), second: this.#replaceLeaf(layout.second, pane, node) };
  }

  #removeLeaf(layout: SplitLayout, pane: PaneId): SplitLayout {
    const prune = (node: SplitLayout): SplitLayout | null => {
      if (node.type === 'leaf') return node.pane === pane ? null : node;
      const first = prune(node.first);
      const second = prune(node.second);
      if (!first) return second;
      if (!second) return first;
      return { ...node, first, second };
    };
    return prune(layout) ?? { type: 'leaf', pane: 'primary' };
  }

  // ------------------------------------------------- pane search, formatting

  // Search state of the primary and secondary panes (extra panes keep theirs
  // in their records).
  searchOpen = $state(false);
  searchQuery = $state('');
  searchFocusToken = $state(0);
  secondarySearchOpen = $state(false);
  secondarySearchQuery = $state('');
  secondarySearchFocusToken = $state(0);

  // The secondary pane counts as the primary one while the split is closed.
  #searchPane(pane: PaneId): PaneId {
    return pane === 'secondary' && !this.splitOpen ? 'primary' : pane;
  }

  /// The search state of a pane.
  noteSearch(pane: PaneId): { open: boolean; query: string; focusToken: number } {
    if (pane === 'primary') return { open: this.searchOpen, query: this.searchQuery, focusToken: this.searchFocusToken };
    if (pane === 'secondary') {
      return { open: this.secondarySearchOpen, query: this.secondarySearchQuery, focusToken: this.secondarySearchFocusToken };
    }
    const extra = this.extraPanes.find((each) => each.id === pane);
    return { open: extra?.searchOpen ?? false, query: extra?.searchQuery ?? '', focusToken: extra?.searchFocusToken ?? 0 };
  }

  #setNoteSearch(pane: PaneId, change: { open?: boolean; query?: string; focusToken?: number }): void {
    if (pane === 'primary') {
      if (change.open !== undefined) this.searchOpen = change.open;
      if (change.query !== undefined) this.searchQuery = change.query;
      if (change.focusToken !== undefined) this.searchFocusToken = change.focusToken;
    } else if (pane === 'secondary') {
      if (change.open !== undefined) this.secondarySearchOpen = change.open;
      if (change.query !== undefined) this.secondarySearchQuery = change.query;
      if (change.focusToken !== undefined) this.secondarySearchFocusToken = change.focusToken;
    } else {
      const extra: Partial<ExtraPane> = {};
      if (change.open !== undefined) extra.searchOpen = change.open;
      if (change.query !== undefined) extra.searchQuery = change.query;
      if (change.focusToken !== undefined) extra.searchFocusToken = change.focusToken;
      this.#updateExtra(pane, extra);
    }
  }

  /// Opens a pane's search bar and makes the pane active; the bar's input
  /// takes the focus on every call.
  openNoteSearch(pane: PaneId = this.activeEditorPane): void {
    const target = this.#searchPane(pane);
    if (!this.#paneIds().includes(target)) return;
    this.activeEditorPane = target;
    this.#setNoteSearch(target, { open: true, focusToken: this.noteSearch(target).focusToken + 1 });
    this.bars.setHidden(false);
  }

  /// Closes a pane's search: a selected match collapses to its end, the
  /// query and its highlighting are cleared, and the editor takes the focus
  /// in the next frame.
  closeNoteSearch(pane: PaneId = this.activeEditorPane): void {
    const target = this.#searchPane(pane);
    const editor = this.#editors.get(target);
    editor?.settleSearchSelection?.(this.noteSearch(target).query);
    this.#setNoteSearch(target, { open: false, query: '' });
    editor?.setSearchQuery?.('');
    this.#frame(() => this.#editors.get(target)?.focus?.());
  }

  /// Stores a pane's query and highlights its matches.
  setNoteSearchQuery(pane: PaneId, query: string): void {
    const target = this.#searchPane(pane);
    if (!this.#paneIds().includes(target)) return;
    this.#setNoteSearch(target, { query });
    this.#editors.get(target)?.setSearchQuery?.(query);
  }

  moveNoteSearchSelection(pane: PaneId, direction: 'next' | 'previous'): void {
    const target = this.#searchPane(pane);
    this.#editors.get(target)?.findMatch?.(this.noteSearch(target).query, direction);
  }

  /// Whether a pane's search offers replacing: never over a shown version or
  /// a read-only archived or deleted note.
  canReplaceInPane(pane: PaneId): boolean {
    if (pane === 'primary') return !this.isViewingVersion && !this.isViewingDeletedNote && !this.isViewingArchivedNote;
    if (pane === 'secondary') return !this.secondaryIsViewingVersion;
    return true;
  }

  replaceNextNoteSearchMatch(pane: PaneId, replacement: string): void {
    const target = this.#searchPane(pane);
    if (!this.canReplaceInPane(target)) return;
    this.#editors.get(target)?.replaceMatch?.(this.noteSearch(target).query, replacement);
  }

  replaceAllNoteSearchMatches(pane: PaneId, replacement: string): void {
    const target = this.#searchPane(pane);
    if (!this.canReplaceInPane(target)) return;
    this.#editors.get(target)?.replaceAllMatches?.(this.noteSearch(target).query, replacement);
  }

  /// Runs a format action on the active pane's editor and focuses it.
  applyMarkdownToEditor(action: string): void {
    const editor = this.#editors.get(this.activeEditorPane) ?? this.#editors.get('primary');
    editor?.runMarkdownAction?.(action);
  }

  /// Shows a saved version read-only in the primary or secondary pane.
  showVersionInPane(version: VersionDetail, pane: 'primary' | 'secondary'): void {
    const body = noteBody(version.content);
    const tags = formatTagInput(readNoteTags(version.content));
    if (pane === 'secondary') this.secondaryIsViewingVersion = true;
    else {
      // The version's bar stands alone; the note's own read-only state
      // returns with its current text.
      this.isViewingVersion = true;
      this.isViewingDeletedNote = false;
      this.isViewingArchivedNote = false;
      this.stats = textStats(body);
    }
    this.#setTagInput(pane, tags);
    this.#replaceDocument(pane, body, { anchor: 0, head: 0 });
    this.#editors.get(pane)?.setReadOnly(true);
  }

  /// Shows the pane's note again after a version.
  showCurrentInPane(pane: 'primary' | 'secondary'): void {
    const note = this.paneNote(pane);
    if (!note) return;
    const body = noteBody(note.content);
    if (pane === 'secondary') this.secondaryIsViewingVersion = false;
    else {
      this.isViewingVersion = false;
      this.isViewingDeletedNote = this.recentlyDeletedNotes.some((each) => each.id === note.id);
      this.isViewingArchivedNote = this.archivedNotes.some((each) => each.id === note.id);
      this.stats = textStats(body);
    }
    this.#setTagInput(pane, formatTagInput(note.tags));
    this.#replaceDocument(pane, body, { anchor: 0, head: 0 });
    this.#editors.get(pane)?.setReadOnly(pane === 'primary' && (this.isViewingDeletedNote || this.isViewingArchivedNote));
  }
}
