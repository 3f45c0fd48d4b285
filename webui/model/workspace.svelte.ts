/// The workspace store: the page's one owner of state, composed of parts
/// that each hold one concern and reach the others through a narrow
/// interface of their own:
///
/// - `library` (`NoteLibrary`): the note lists, the filter, the first load,
///   reconcile, outside changes and the answers of saves; it owns the save
///   queue;
/// - `panes` (`Panes`): the panes, their tabs, the split layout and what
///   each pane shows;
/// - `editing` (`PaneEditing`): the editors attached to the panes and the
///   way an edit reaches its note and the other panes showing it;
/// - `search` (`PaneSearch`): each pane's search bar;
/// - `actions` (`NoteActions`): tags, pins, todos, statistics, export,
///   print and reveal;
/// - `moves` (`NoteMoves`): archive, delete, restore and their dialogs;
/// - `chrome` (`PageChrome`): the views, the settings dialog, the sidebars,
///   focus mode and the mobile panes;
/// - `history` (`VersionHistory`): the version history panel;
/// - `notices` (`Notices`): what the page tells the user of that no view
///   shows, failures above all.
///
/// The store itself subscribes to the native events, starts and ends the
/// parts, and does the few things that span several of them (closing the
/// window, choosing a filter). Components and tests reach the part they use,
/// as in `workspace.library.notes` or `workspace.panes.splitRight()`. The
/// native side is reached only through `NativeApi`, and every edit through
/// the save queue.

import { errorText, NativeApi, Subscriptions } from './native-bridge';
import { NoteActions } from './note-actions.svelte';
import { NoteLibrary } from './note-library.svelte';
import { NoteMoves } from './note-moves.svelte';
import { Notices } from './notices.svelte';
import { PageChrome } from './page-chrome.svelte';
import { PaneEditing } from './pane-editing.svelte';
import { PaneSearch } from './pane-search.svelte';
import { PendingHandOver, type EditorPlace } from './pending-hand-over';
import { Panes, primaryPaneId } from './panes.svelte';
import { Settings, localStorageOrNull, type SettingsStorage } from './settings.svelte';
import { TagCustomization } from './tag-customization.svelte';
import { normalizeTagPath } from './tags';
import { VersionHistory } from './version-history.svelte';

export { icloudWaitMs } from './first-load.svelte';
export type { NoteStatsInfo } from './note-actions.svelte';
export type { MobilePane, WorkspaceMode } from './page-chrome.svelte';
export type { EditorTab, EditorTabView, NoteSearchState, Pane, PaneShows } from './panes.svelte';
export type { PaneId, SplitDirection, SplitLayout } from './split-layout';

export interface WorkspaceOptions {
  /// Default: the commands over the window's bridge.
  native?: NativeApi;
  /// Local storage for the settings and the tag-customization mirror.
  storage?: SettingsStorage | null;
  /// Runs a callback in the next animation frame.
  frame?: (callback: () => void) => void;
  /// Default: the window's key presses and clicks (see `LibraryOptions`).
  input?: (callback: () => void) => () => void;
}

function defaultFrame(callback: () => void): void {
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => callback());
  else setTimeout(callback, 16);
}

export class Workspace {
  readonly native: NativeApi;
  readonly settings: Settings;
  readonly tagCustomization: TagCustomization;
  /// The version history panel's state and operations.
  readonly history: VersionHistory;
  /// The notices the page shows.
  readonly notices = new Notices();
  readonly library: NoteLibrary;
  readonly panes: Panes;
  readonly editing: PaneEditing;
  readonly search: PaneSearch;
  readonly actions: NoteActions;
  readonly moves: NoteMoves;
  readonly chrome: PageChrome;
  /// The pending texts and the primary editor's place, handed to the window.
  readonly handOver: PendingHandOver;
  readonly #subscriptions = new Subscriptions();
  readonly #endEffects: () => void;
  #closing = false;
  #connected = false;
  #started = false;
  #ended = false;

  constructor(options: WorkspaceOptions = {}) {
    const storage = options.storage === undefined ? localStorageOrNull() : options.storage;
    const native = (this.native = options.native ?? new NativeApi({ isMobile: () => this.chrome.isMobile }));
    const frame = options.frame ?? defaultFrame;
    this.settings = new Settings(storage);
    this.tagCustomization = new TagCustomization(storage, native);
    // Each part is given the store as its parts and reads from it only what
    // its interface names, when it needs it.
    this.library = new NoteLibrary(native, this.notices, { frame, input: options.input });
    this.panes = new Panes(this, frame);
    this.editing = new PaneEditing(this);
    this.search = new PaneSearch(this, frame);
    this.actions = new NoteActions(this, native, frame);
    this.moves = new NoteMoves(this);
    this.chrome = new PageChrome(this, native, frame);
    const { library, panes } = this;
    this.history = new VersionHistory({
      native,
      notices: this.notices,
      flush: () => library.flush(),
      activePane: () => panes.activeEditorPane,
      showsVersions: (pane) => panes.pane(pane)?.full ?? false,
      setPaneDiff: (pane, diff) => panes.setDiff(pane, diff),
      paneNote: (pane) => panes.paneNote(pane),
      isLive: (id) => library.isLive(id),
      showVersionInPane: (version, pane) => panes.showVersionInPane(version, pane),
      showCurrentInPane: (pane) => panes.showCurrentInPane(pane),
      adoptRestoredNote: (previousId, note, pane) => panes.adoptRestoredNote(previousId, note, pane),
      adoptCopiedNote: (note, pane) => panes.adoptCopiedNote(note, pane)
    });
    this.handOver = new PendingHandOver({
      pending: this.library.pendingSaves,
      place: () => this.editorPlace(),
      send: (texts, place) => native.holdPendingEdits(texts, place),
      // After the frame's paint: a key's own frame never waits for it.
      frame: (callback) => frame(() => setTimeout(callback, 0))
    });
    this.library.watchSaves((id) => this.handOver.changed(id));
    this.library.watchWrites((id) => this.handOver.beforeSave(id));
    // The panes and their editors follow the library's changes; the history
    // reloads the versions of a note just saved.
    this.library.listen((change) => {
      this.editing.libraryChanged(change);
      if (change.type === 'saved') this.history.noteSaved(change.id);
    });
    const { chrome } = this;
    this.#endEffects = $effect.root(() => {
      // A record type with no record left returns the collections to all.
      $effect(() => {
        const type = chrome.selectedRecordType;
        if (type === 'all') return;
        if (!library.recordTypeSummaries.some((summary) => summary.type === type)) chrome.selectedRecordType = 'all';
      });
    });
  }

  /// Subscribes to the native events, starts the tag customization and asks
  /// for the first load, whose answer `start` applies. Runs once. The page
  /// calls it before its first render, so that the native side reads the
  /// notes while the page renders.
  connect(): void {
    if (this.#connected) return;
    this.#connected = true;
    const subscriptions = this.#subscriptions;
    subscriptions.add(this.native.onRestoreDefaultSidebarWidths(() => void this.chrome.restoreDefaultSidebarWidths()));
    subscriptions.add(this.native.onOpenSettings(() => this.chrome.openSettings()));
    subscriptions.add(this.native.onNoteChanged((note) => this.library.applyChangedNote(note)));
    subscriptions.add(this.native.onNoteRemoved(() => void this.library.reconcileLiveNotes()));
    void this.tagCustomization.start();
    this.library.requestFirstLoad();
  }

  /// Connects, unless done already, and runs the first load; answers when
  /// the load's answer was applied. Runs once. With `resume`, its note (when
  /// live) opens with the cursor at its head instead of the newest note.
  async start(resume?: EditorPlace | null): Promise<void> {
    if (this.#started) return;
    this.#started = true;
    this.connect();
    await this.library.firstLoad(resume ?? undefined);
  }

  /// The primary editor's live note and selection, or null.
  editorPlace(): EditorPlace | null {
    const { noteId: id, shows } = this.panes.primary;
    const editor = this.editing.editor(primaryPaneId);
    if (!editor || !this.library.isLive(id) || shows === 'version') return null;
    const { anchor, head } = editor.getSelection();
    return { id, anchor, head };
  }

  /// Ends the store: timers stop, subscriptions end, and one last flush of
  /// every pending save starts without waiting.
  destroy(): void {
    if (this.#ended) return;
    this.#ended = true;
    this.#subscriptions.close();
    this.handOver.destroy();
    this.#endEffects();
    this.history.destroy();
    this.notices.destroy();
    this.library.destroy();
    this.editing.destroy();
  }

  /// Closes the window once every edit is stored; stays open when a save
  /// fails (the queue keeps retrying), and says why. The window asks only once every key
  /// it handed to the page was dispatched; the editors are read a task
  /// later, when what those keys typed is in them. One close at a time.
  async closeWindow(): Promise<boolean> {
    if (this.#closing) return false;
    this.#closing = true;
    try {
      if (!(await this.storeEdits())) {
        this.library.saveNotices.closeRefused();
        return false;
      }
      await this.native.destroyWindow();
      return true;
    } catch (error) {
      this.notices.show(`The window stays open: ${errorText(error)}`);
      return false;
    } finally {
      this.#closing = false;
    }
  }

  /// Stores every edit now and keeps the window open (the session may be
  /// about to end); answers whether every one is stored. The editors are
  /// read a task later, when what the keys handed to the page typed is in
  /// them.
  async storeEdits(): Promise<boolean> {
    await new Promise((resolve) => setTimeout(resolve, 0));
    if (!(await this.editing.flushOpenEditors())) return false;
    // Nothing stored stays held by the window.
    await this.handOver.settle();
    return true;
  }

  /// Shows a filter's notes; opens its first note when the selected one is
  /// not among them.
  selectTag(filter: string): void {
    this.chrome.workspaceMode = 'notes';
    this.chrome.mobilePane = 'notes';
    this.library.selectFilter(filter);
    const list = this.library.notesForFilter(filter);
    if (!list.some((note) => note.id === this.panes.selectedNoteId) && list.length > 0) this.panes.open(primaryPaneId, list[0]);
  }

  /// The pane that has focus.
  activePane(): string {
    return this.panes.activeEditorPane;
  }

  /// The icon the user chose for a tag.
  customTagIcon(tag: string): string | undefined {
    return this.tagCustomization.icon(normalizeTagPath(tag));
  }
}

