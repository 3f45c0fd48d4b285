/// The note library: the live, archived and recently deleted lists, the tag
/// filter over them and what derives from all live notes (through the note
/// index), the first load's answer (the wait for it is `FirstLoad`'s),
/// reconcile, notes changed outside the page, moves between the lists, and
/// the answers of saves and front-matter writes. It owns the save queue,
/// which others reach through a few methods, and knows which notes are on
/// disk. It knows no panes or editors: it announces what
/// changed (`LibraryChange`), and the views decide what they show.
///
/// Everything runs on the page's event loop. Operations that wait for the
/// native side re-read their note after each wait and stop when it is gone.

import { conflictCopyLabel, type ConflictCopyLabel } from './conflict-copies';
import { newNoteBody } from './constants';
import { demoNotes } from './demo-notes';
import { EditsAfterPaint, windowInput, type UserInput } from './edits-after-paint';
import { filterIds, filterTagPath } from './filters';
import { FirstLoad } from './first-load.svelte';
import { formatTagsLine, noteBody } from './front-matter';
import { newNoteId } from './ids';
import { editedBody, StoredLineEnds } from './line-ends';
import type { LibraryChange, LibraryListener } from './library-changes';
import { replacedAt } from './list-changes';
import type { NativeApi } from './native-bridge';
import { notesById, sortedNewestFirst } from './lookup-by-id';
import { normalizeNote, rebuiltNote, type PageNote } from './note';
import { NoteIndex } from './note-index';
import type { Notices } from './notices.svelte';
import type { EditorPlace } from './pending-hand-over';
import { SaveFailureNotices } from './save-failure-notices';
import { SaveQueue } from './save-queue';
import { noExcerpt, untitled } from './text';

/// The list a live note moves to, and the one it is restored from.
export type StoredList = 'archived' | 'deleted';

export interface LibraryOptions {
  /// Runs a callback in the next animation frame.
  frame: (callback: () => void) => void;
  /// The key presses and clicks that put typed edits in the lists at once.
  /// Default: the window's, when there is a window.
  input?: UserInput;
}

/// What the other parts read of the library: the lists, the filter, the
/// pending saves and the lookups.
export type LibraryReads = Pick<
  NoteLibrary,
  'notes' | 'archivedNotes' | 'recentlyDeletedNotes' | 'selectedTagId' | 'pendingSaves' | 'hasPendingSave' | 'flush' | 'liveNote' | 'isLive'
> &
  Pick<NoteLibrary, 'findNote' | 'storedNote' | 'storedListOf' | 'isPersisted' | 'notesForFilter'>;

export class NoteLibrary {
  readonly #native: NativeApi;
  readonly #listeners: LibraryListener[] = [];
  // The pending saves; every edit goes through it.
  readonly #queue: SaveQueue;
  /// The notices of saves that keep failing.
  readonly saveNotices: SaveFailureNotices;
  readonly #lastSavedText = new Map<string, string>();
  readonly #lineEnds = new StoredLineEnds();
  // Ids the page stored itself during this run.
  readonly #stored = new Set<string>();
  // Notes removed from disk by another program while a pane showed them.
  readonly #removedWhileOpen = new Set<string>();
  #persistedIds = new Set<string>(demoNotes.map((note) => note.id));
  readonly #firstLoad: FirstLoad;
  #writeWatcher: ((id: string) => void) | undefined;
  // The running look at the folder, and whether another was asked for.
  #reconciling: Promise<void> | null = null;
  #reconcileWanted = false;
  // Notes edited in an editor that wait to take their place in the live
  // list (see `putEdited`).
  readonly #edited: EditsAfterPaint;

  notes: PageNote[] = $state.raw([...demoNotes]);
  archivedNotes: PageNote[] = $state.raw([]);
  recentlyDeletedNotes: PageNote[] = $state.raw([]);
  selectedTagId = $state<string>(filterIds.all);

  // What derives from all live notes comes from the index, which follows
  // the live list note by note.
  readonly #index = new NoteIndex();
  readonly filteredNotes = $derived(this.notesForFilter(this.selectedTagId));
  readonly tagsTree = $derived(this.#indexed().tagTree);
  readonly tagSuggestions = $derived(this.#indexed().tagSuggestions);
  readonly records = $derived(this.#indexed().records);
  readonly recordTypeSummaries = $derived(this.#indexed().recordTypeSummaries);
  readonly recordTypeTemplates = $derived(this.#indexed().recordTypeTemplates);
  readonly allTodos = $derived(this.#indexed().todos);
  readonly todoCount = $derived(this.#indexed().todoCount);

  constructor(native: NativeApi, notices: Pick<Notices, 'show' | 'clear' | 'has'>, options: LibraryOptions) {
    this.#native = native;
    this.#firstLoad = new FirstLoad(native, options.frame);
    this.saveNotices = new SaveFailureNotices(notices, (id) => this.findNote(id)?.title, () => this.#queue.failingIds);
    this.#queue = new SaveQueue((id, text) => this.persistNote(id, text), this.saveNotices);
    this.#edited = new EditsAfterPaint(options.frame, options.input ?? windowInput, () => this.publishEdits());
  }

  /// Calls `listener` with every change the library announces.
  listen(listener: LibraryListener): void {
    this.#listeners.push(listener);
  }

  #announce(change: LibraryChange): void {
    for (const listener of this.#listeners) listener(change);
  }

  /// Stops the timers; one last flush of every pending save starts without
  /// waiting.
  destroy(): void {
    this.#firstLoad.destroy();
    this.#edited.destroy();
    this.#queue.destroy();
    void this.#queue.flush();
  }

  // ----------------------------------------------------------------- saving

  /// The pending texts by note id.
  get pendingSaves(): ReadonlyMap<string, string> {
    return this.#queue.pendingSaves;
  }

  /// Whether a save of the note waits.
  hasPendingSave(id: string): boolean {
    return this.#queue.has(id);
  }

  /// Makes `text` the note's pending save; the saves are written once the
  /// edits pause.
  scheduleSave(id: string, text: string): void {
    this.#queue.schedule(id, text);
  }

  /// Drops the note's pending save.
  cancelSave(id: string): void {
    this.#queue.cancel(id);
  }

  /// Calls `watcher` with the id whenever a pending text is set, replaced,
  /// stored or dropped (one watcher).
  watchSaves(watcher: (id: string) => void): void {
    this.#queue.watch(watcher);
  }

  /// Calls `watcher` with the id just before a save of the note's pending
  /// text is sent to the store (one watcher).
  watchWrites(watcher: (id: string) => void): void {
    this.#writeWatcher = watcher;
  }

  /// Waits until the pending save of `id` (or of every note) is written;
  /// answers whether everything it took was stored.
  flush(id?: string): Promise<boolean> {
    return this.#queue.flush(id);
  }

  // ------------------------------------------------------------------ reads

  /// The notes of a filter, newest first (a stable sort). The list is
  /// shared: callers read it and never change it.
  notesForFilter(filter: string): readonly PageNote[] {
    if (filter === filterIds.archived) return sortedNewestFirst(this.archivedNotes);
    if (filter === filterIds.recentlyDeleted) return sortedNewestFirst(this.recentlyDeletedNotes);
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

  liveNote(id: string): PageNote | undefined {
    const edited = this.#edited.get(id);
    if (edited) return edited;
    const at = this.#liveIndex(id);
    return at >= 0 ? this.notes[at] : undefined;
  }

  isLive(id: string): boolean {
    return this.#liveIndex(id) >= 0;
  }

  // Through the index while it follows the list; while it would have to be
  // put together again, through the list.
  #liveIndex(id: string): number {
    const notes = this.notes;
    return this.#index.placeOf(notes, id) ?? notes.findIndex((note) => note.id === id);
  }

  /// The note of the id in the live, archived or deleted list.
  findNote(id: string): PageNote | undefined {
    return this.liveNote(id) ?? this.storedNote('archived', id) ?? this.storedNote('deleted', id);
  }

  /// The note of the id in the archive or Recently Deleted.
  storedNote(list: StoredList, id: string): PageNote | undefined {
    return notesById(list === 'deleted' ? this.recentlyDeletedNotes : this.archivedNotes).get(id);
  }

  /// Which of the archive and Recently Deleted holds the note (Recently
  /// Deleted first); undefined for a note in neither.
  storedListOf(id: string): StoredList | undefined {
    if (this.storedNote('deleted', id)) return 'deleted';
    if (this.storedNote('archived', id)) return 'archived';
    return undefined;
  }

  /// What marks a note as a conflict copy of another; undefined for other
  /// notes.
  conflictCopyLabel(note: PageNote): ConflictCopyLabel | undefined {
    return conflictCopyLabel(note, (id) => this.findNote(id));
  }

  /// Whether the note is on disk (or its first save is under way).
  isPersisted(id: string): boolean {
    return this.#persistedIds.has(id);
  }

  /// A live new note that was never edited or written.
  isUntouchedNewNote(id: string): boolean {
    const note = this.liveNote(id);
    return !!note && !this.#persistedIds.has(id) && !this.#queue.has(id) && noteBody(note.content) === newNoteBody;
  }

  /// A note removed from disk by another program while a pane showed it,
  /// and not typed into since (typing stores it again).
  isUntouchedRemovedNote(id: string): boolean {
    return this.#removedWhileOpen.has(id) && this.isLive(id) && !this.#persistedIds.has(id) && !this.#queue.has(id);
  }

  /// The note's text with `body` (line feeds only) as its body, in the line
  /// ends the store keeps for the note.
  textWithBody(note: PageNote, body: string): string {
    return this.#lineEnds.withBody(note.id, note.content, body);
  }

  // ---------------------------------------------------------------- changes

  /// Replaces the live note with the same id in place, or puts it first.
  putLive(note: PageNote, insert = false): void {
    this.publishEdits();
    const at = this.#liveIndex(note.id);
    if (at >= 0) this.notes = replacedAt(this.notes, [at], [note]);
    else if (insert) this.notes = [note, ...this.notes];
  }

  /// Replaces a live note edited in an editor in the frame after the one
  /// that paints the edit, or at the next key press or click: the lists,
  /// counts and rows built on the live list follow a frame later, so that
  /// the frame of a key press holds the editor's work alone. `liveNote`
  /// answers the note at once, and every other change of the live list puts
  /// it in place first.
  putEdited(note: PageNote): void {
    if (this.isLive(note.id)) this.#edited.put(note);
  }

  /// Puts the edited notes that wait for their frame in place now.
  publishEdits(): void {
    const waiting = this.#edited.take();
    if (waiting.length === 0) return;
    const places: number[] = [];
    const notes: PageNote[] = [];
    for (const note of waiting) {
      const at = this.#liveIndex(note.id);
      if (at < 0) continue;
      places.push(at);
      notes.push(note);
    }
    this.notes = replacedAt(this.notes, places, notes);
  }

  /// Puts a note the store answered first in the live list, without any
  /// other note of its id or of `replacing`; it counts as on disk, and with
  /// `written` as stored by the page.
  putStoredFirst(note: PageNote, replacing = note.id, written = false): void {
    this.publishEdits();
    this.notes = [note, ...this.notes.filter((each) => each.id !== replacing && each.id !== note.id)];
    this.#persistedIds.add(note.id);
    if (written) this.#stored.add(note.id);
  }

  /// A new blank note under the current tag filter, first in the live list.
  /// Nothing is written until its first edit.
  addNewNote(): PageNote {
    const path = filterTagPath(this.selectedTagId);
    const tags = path ? [path] : [];
    const id = newNoteId();
    const content = `---\nid: ${id}\n${formatTagsLine(tags)}\n---\n${newNoteBody}`;
    const note = normalizeNote({ id, title: untitled, excerpt: noExcerpt, updatedAt: Date.now(), tags, content });
    this.publishEdits();
    this.notes = [note, ...this.notes];
    return note;
  }

  /// Takes a note out of the live list; it no longer counts as on disk.
  dropLive(id: string): void {
    this.publishEdits();
    this.notes = this.notes.filter((note) => note.id !== id);
    this.#persistedIds.delete(id);
  }

  // The sync base becomes the page's copy of the note, unless a save of it
  // is waiting: that save refreshes the base itself, and a base ahead of
  // the disk would make the save take the disk's text.
  setSyncBase(id: string): void {
    void this.#queue.exclusive(id, async () => {
      const note = this.liveNote(id);
      if (note && !this.#queue.has(id)) await this.#native.setSyncBase(id, note.content);
    });
  }

  /// Shows the notes of a filter in the note list.
  selectFilter(filter: string): void {
    this.selectedTagId = filter;
  }

  // ------------------------------------------------------------------ moves

  /// Moves a live note to the archive or Recently Deleted: its pending save
  /// is written first (a new note's first text too, so that it reaches
  /// Recently Deleted instead of going for good), the move runs while no
  /// save of the note can, and text typed during the move is dropped with
  /// the note. Answers false when the move failed or the note went away
  /// meanwhile; the lists are then unchanged.
  async moveTo(id: string, list: StoredList): Promise<boolean> {
    const queue = this.#queue;
    if (queue.has(id)) {
      // An edit that could not be stored stays with the live note.
      if (!(await queue.flush(id)) || !this.isLive(id)) return false;
    } else {
      queue.cancel(id);
    }
    return queue.exclusive(id, async () => {
      if (!this.isLive(id)) return false;
      // A first save that was under way has made the note persisted.
      if (this.isPersisted(id)) {
        try {
          const answer = list === 'deleted' ? await this.#native.deleteNoteFile(id) : await this.#native.archiveNoteFile(id);
          if (answer.note) this.#putFirstIn(list, answer.note);
        } catch {
          return false;
        }
      }
      queue.cancel(id);
      this.dropLive(id);
      return true;
    });
  }

  /// Returns an archived or deleted note to the live list, first; answers
  /// the stored note. A failed restore rejects with its error text and
  /// changes nothing.
  async restoreFrom(list: StoredList, id: string): Promise<PageNote> {
    const answer = list === 'deleted' ? await this.#native.restoreDeletedNote(id) : await this.#native.restoreArchivedNote(id);
    this.putStoredFirst(answer);
    this.#dropFrom(list, id);
    return answer;
  }

  /// Removes a deleted note for good. A failure rejects with its error text
  /// and changes nothing.
  async removeForGood(id: string): Promise<void> {
    await this.#native.permanentlyDeleteDeletedNote(id);
    this.#dropFrom('deleted', id);
  }

  #putFirstIn(list: StoredList, note: PageNote): void {
    const others = (notes: PageNote[]) => notes.filter((each) => each.id !== note.id);
    if (list === 'deleted') this.recentlyDeletedNotes = [note, ...others(this.recentlyDeletedNotes)];
    else this.archivedNotes = [note, ...others(this.archivedNotes)];
  }

  #dropFrom(list: StoredList, id: string): void {
    const others = (notes: PageNote[]) => notes.filter((each) => each.id !== id);
    if (list === 'deleted') this.recentlyDeletedNotes = others(this.recentlyDeletedNotes);
    else this.archivedNotes = others(this.archivedNotes);
  }

  // -------------------------------------------------------------- first load

  /// Whether the first load still runs (the loading veil shows), its text,
  /// and whether the views built later on a large folder are ready.
  get notesLoading(): boolean {
    return this.#firstLoad.notesLoading;
  }

  get notesLoadingMessage(): string {
    return this.#firstLoad.notesLoadingMessage;
  }

  get laterViewsReady(): boolean {
    return this.#firstLoad.laterViewsReady;
  }

  /// Asks the native side for the first load, once; `firstLoad` applies
  /// the answer.
  requestFirstLoad(): void {
    this.#firstLoad.request();
  }

  /// Runs the first load, asking for it unless asked already; answers when
  /// its answer was applied. The note of `resume`, when live, opens in
  /// place of the newest one, its cursor at the place's head.
  firstLoad(resume?: EditorPlace): Promise<void> {
    return this.#firstLoad.run((snapshot) => {
      this.publishEdits();
      this.notes = snapshot.notes;
      this.#firstLoad.prepareLaterViews(snapshot.notes.length, (timeLeft) => this.#indexed().prepare(timeLeft));
      this.archivedNotes = snapshot.archivedNotes;
      this.recentlyDeletedNotes = snapshot.recentlyDeletedNotes;
      this.#persistedIds = new Set(snapshot.notes.map((note) => note.id));
      this.selectedTagId = filterIds.all;
      const resumed = resume && snapshot.notes.find((note) => note.id === resume.id);
      if (resumed) this.#announce({ type: 'loaded', open: resumed, cursor: resume.head });
      else this.#announce({ type: 'loaded', open: snapshot.notes[0] });
    });
  }

  // The demonstration notes leave, except ones the user has written to
  // disk or has a save waiting for.
  #dropDemoNotes(): void {
    const keep = (id: string) => this.#stored.has(id) || this.#queue.has(id);
    this.publishEdits();
    this.notes = this.notes.filter((note) => keep(note.id));
    this.#persistedIds = new Set([...this.#persistedIds].filter(keep));
  }

  // ------------------------------------------------ saving and outside changes

  /// Writes one note; the save operation of the queue. Answers true once
  /// the text was stored; a failed write rejects with its error text.
  async persistNote(id: string, text: string): Promise<boolean> {
    this.#lastSavedText.set(id, text);
    const wasLive = this.isLive(id);
    this.#writeWatcher?.(id);
    const answer = await this.#native.writeNoteFile(id, text);
    this.#lastSavedText.set(answer.id, answer.content);
    // A note archived, deleted or dropped while its save ran stays out of
    // the live list.
    if (wasLive && !this.isLive(id)) return true;
    const pending = this.#queue.pendingSaves.get(answer.id);
    const newer = pending !== undefined && pending !== text;
    // The live copy keeps a newer pending text, so that nothing built on it
    // goes back to the older one.
    const current = this.liveNote(answer.id);
    this.putLive(newer && current ? rebuiltNote(current, pending) : answer, true);
    this.#persistedIds.add(answer.id);
    this.#removedWhileOpen.delete(answer.id);
    this.#stored.add(answer.id);
    this.#announce({ type: 'saved', id: answer.id });
    if (answer.id === id && answer.content !== text) await this.#adoptStoredText(id, text, answer, newer);
    return true;
  }

  /// Applies a note changed outside the page.
  applyChangedNote(note: PageNote): void {
    const known = this.isLive(note.id);
    if (this.#firstLoad.takeDemoGivesWay()) {
      this.#dropDemoNotes();
      this.selectedTagId = filterIds.all;
    }
    const previous = this.liveNote(note.id);
    if (!this.#queue.has(note.id)) {
      this.putLive(note, true);
      this.#announce({ type: 'replaced', reason: 'outside', note, previous });
    } else {
      // The pending save merges the outside change in; the live copy keeps
      // the pending text.
      this.putLive(previous ? rebuiltNote(previous, this.#queue.pendingSaves.get(note.id)!) : note, true);
    }
    if (!known || this.#removedWhileOpen.delete(note.id)) this.#persistedIds.add(note.id);
    this.#announce({ type: 'dropped', next: this.liveNote(note.id) });
    if (!known) this.#firstLoad.noteArrived();
  }

  /// Brings the live list in line with the notes folder: notes gone from
  /// disk leave it (unless never written, still waiting for a save, or kept
  /// open by a view), notes the page does not know join it. Calls made
  /// while one runs are answered by one more look at the folder after it.
  reconcileLiveNotes(): Promise<void> {
    this.#reconcileWanted = true;
    this.#reconciling ??= this.#reconcileWhileWanted();
    return this.#reconciling;
  }

  async #reconcileWhileWanted(): Promise<void> {
    try {
      while (this.#reconcileWanted) {
        this.#reconcileWanted = false;
        await this.#reconcileOnce();
      }
    } finally {
      this.#reconciling = null;
    }
  }

  async #reconcileOnce(): Promise<void> {
    let onDisk: PageNote[];
    try {
      onDisk = await this.#native.reconcileNotes();
    } catch {
      return;
    }
    this.publishEdits();
    const ids = new Set(onDisk.map((note) => note.id));
    const gone = this.notes.filter((note) => !ids.has(note.id) && this.#persistedIds.has(note.id) && !this.#queue.has(note.id));
    if (gone.length > 0) this.#announce({ type: 'goneFromDisk', notes: gone });
    const kept = this.notes.filter((note) => ids.has(note.id) || !this.#persistedIds.has(note.id) || this.#queue.has(note.id));
    const live = notesById(this.notes);
    const added = onDisk.filter((note) => !live.has(note.id) && !this.storedListOf(note.id));
    for (const note of added) this.#persistedIds.add(note.id);
    // A file renamed by a save changes nothing here; the list and all that
    // derives from it stay as they are.
    if (added.length > 0 || kept.length !== this.notes.length) this.notes = [...added, ...kept];
    this.#announce({ type: 'dropped' });
  }

  /// Keeps a live note gone from disk in the list while a view shows it,
  /// as a note not stored yet: what the user types into it stores it again,
  /// and left as it is, it goes when the view leaves it. Only while its
  /// `goneFromDisk` announcement runs.
  keepOpen(id: string): void {
    this.#persistedIds.delete(id);
    this.#removedWhileOpen.add(id);
  }

  /// The mobile host's report that a note was synced.
  async handleSyncedNote(id: string): Promise<void> {
    let note: PageNote | null;
    try {
      note = await this.#native.readNote(id);
    } catch {
      return;
    }
    if (note === null) await this.reconcileLiveNotes();
    else if (note.content !== this.#lastSavedText.get(note.id)) this.applyChangedNote(note);
  }

  // After the store answered a text other than the one sent: when the sent
  // text went into a new conflict copy, the views go on with the copy;
  // else the views decide what they show, and when the user typed on, the
  // sent text becomes the merge base of the next save.
  async #adoptStoredText(id: string, sent: string, answer: PageNote, newer: boolean): Promise<void> {
    const sentBody = editedBody(sent);
    if (editedBody(answer.content) !== sentBody) {
      // A conflict copy may have been written beside the note.
      const known = new Set(this.#conflictCopiesOf(id).map((note) => note.id));
      await this.reconcileLiveNotes();
      const copy = this.#conflictCopiesOf(id).find((note) => !known.has(note.id) && editedBody(note.content) === sentBody);
      if (copy) {
        const pending = this.#queue.pendingSaves.get(id);
        this.#queue.cancel(id);
        this.putLive(answer);
        this.#announce({ type: 'conflictCopy', note: answer, copy, pendingBody: pending === undefined ? undefined : editedBody(pending) });
        return;
      }
    }
    // A view typed into since hands its text on now. Any text queued other
    // than the sent one (typed before the answer, while it was looked at, or
    // handed on now) lacks what the store merged in: its save merges against
    // the sent text.
    if (!newer) this.#announce({ type: 'replaced', reason: 'stored', note: answer, sent });
    const queued = this.#queue.pendingSaves.get(id);
    if (queued !== undefined && queued !== sent) await this.#native.setSyncBase(id, sent);
  }

  #conflictCopiesOf(id: string): PageNote[] {
    return this.notes.filter((note) => note.conflictOf === id);
  }

  /// Rewrites the front matter of a live note (pin, tag rename) without
  /// changing its modification time, while no save of it runs: `edit`
  /// answers the new text of the note, or null to leave it. A text typed
  /// meanwhile gets `retype`, so that its save does not undo the change. A
  /// failed write changes nothing.
  rewriteFrontMatter(id: string, edit: (note: PageNote) => string | null, retype: (text: string) => string): Promise<void> {
    return this.#queue.exclusive(id, async () => {
      const note = this.liveNote(id);
      const text = note && edit(note);
      if (!note || text === null || text === undefined) return;
      let answer: PageNote;
      try {
        answer = await this.#native.writeNotePreserveMtime(id, text);
      } catch {
        return;
      }
      this.#adoptFrontMatterAnswer(id, answer, retype);
    });
  }

  #adoptFrontMatterAnswer(id: string, answer: PageNote, change: (text: string) => string): void {
    this.#lastSavedText.set(answer.id, answer.content);
    if (!this.isLive(id)) return;
    const current = this.liveNote(id)!;
    if (this.#queue.update(id, change)) {
      const pending = this.#queue.pendingSaves.get(id)!;
      this.putLive({ ...rebuiltNote(current, pending), pinned: answer.pinned });
    } else {
      this.putLive(answer);
    }
    this.#persistedIds.add(answer.id);
    this.#announce({ type: 'replaced', reason: 'frontMatter', note: this.liveNote(answer.id)! });
  }
}
