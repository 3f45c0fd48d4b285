/// The editors attached to the panes and the text between them and the
/// notes: a pane's editor given its note, a new document put into one, an
/// edit reaching its note and every other pane showing it, what the panes
/// and their editors do with the library's changes (`libraryChanged`), the
/// primary pane's text statistics, and the flush points that queue every
/// open editor's text. The page's pane hosts create and destroy the
/// editors; this only holds the one attached to each pane. It reaches the
/// notes, the panes, the pane search and the history only through
/// `EditingParts`.

import { newNoteBody } from './constants';
import { demoNotes } from './demo-notes';
import { clampSelection, type EditorPort, type EditorSelectionRange } from './editor-port';
import { noteBody } from './front-matter';
import { editedBody, withLineFeeds } from './line-ends';
import type { LibraryChange } from './library-changes';
import { rebuiltNote, type PageNote, type VersionDetail } from './note';
import type { LibraryReads, NoteLibrary } from './note-library.svelte';
import { primaryPaneId } from './pane';
import type { PaneId } from './split-layout';
import { formatTagInput } from './tags';
import { textStats, type TextStats } from './text';

/// What the editing reads of the panes and asks them to do; the panes do
/// not come back to the editing through it.
export interface EditedPanes {
  readonly activeEditorPane: PaneId;
  /// The panes that exist.
  paneIds(): PaneId[];
  paneNote(pane: PaneId): PageNote | undefined;
  /// Undefined for a pane that does not exist.
  paneNoteId(pane: PaneId): string | undefined;
  showsVersion(pane: PaneId): boolean;
  /// A pane showing a saved version or a read-only note.
  isReadOnlyPane(pane: PaneId): boolean;
  setTagInput(pane: PaneId, text: string): void;
  /// Opens a note in a pane with the cursor at `cursor`.
  open(pane: PaneId, note: PageNote, cursor?: number): void;
  /// Panes on a note in no list open another (`next` first).
  leaveMissingNotes(next?: PageNote): void;
  /// A pane whose text went into a conflict copy goes on with the copy.
  followConflictCopy(pane: PaneId, copy: PageNote): void;
}

/// What the editing needs of the other parts.
export interface EditingParts {
  readonly library: LibraryReads &
    Pick<NoteLibrary, 'putLive' | 'putEdited' | 'textWithBody' | 'scheduleSave' | 'cancelSave' | 'setSyncBase' | 'keepOpen'>;
  readonly panes: EditedPanes;
  /// The search query of a pane, kept on a new document.
  readonly search: { noteSearch(pane: PaneId): { readonly query: string } };
  /// The version the history panel shows, if any.
  readonly history: { readonly selectedVersion: VersionDetail | undefined };
}

const statsDelayMs = 120;

export class PaneEditing {
  readonly #parts: EditingParts;
  readonly #editors = new Map<PaneId, EditorPort>();
  readonly #changingByPage = new Set<PaneId>();
  #statsTimer: ReturnType<typeof setTimeout> | undefined;

  /// The counts of the primary pane's text.
  stats: TextStats = $state.raw(textStats(noteBody(demoNotes[0].content)));

  constructor(parts: EditingParts) {
    this.#parts = parts;
  }

  /// Stops the statistics timer and lets go of the editors.
  destroy(): void {
    clearTimeout(this.#statsTimer);
    this.#editors.clear();
  }

  /// Connects the editor of a pane. The editor is given the pane's note (the
  /// primary pane's is read-only for an archived or deleted note). Answers
  /// the function that disconnects it.
  attachEditor(pane: PaneId, editor: EditorPort): () => void {
    const { panes, history } = this.#parts;
    this.#editors.set(pane, editor);
    const note = panes.paneIds().includes(pane) ? panes.paneNote(pane) : undefined;
    if (note) {
      const version = history.selectedVersion;
      const shown = panes.showsVersion(pane) && version ? version.content : note.content;
      this.replaceDocument(pane, noteBody(shown), { anchor: 0, head: 0 });
      editor.setReadOnly(panes.isReadOnlyPane(pane));
    }
    return () => {
      if (this.#editors.get(pane) === editor) this.#editors.delete(pane);
    };
  }

  /// The editor of a pane, when one is connected.
  editor(pane: PaneId): EditorPort | undefined {
    return this.#editors.get(pane);
  }

  /// Lets go of a closed pane's editor.
  detach(pane: PaneId): void {
    this.#editors.delete(pane);
  }

  /// Runs a format action on the active pane's editor and focuses it.
  applyMarkdownToEditor(action: string): void {
    const editor = this.#editors.get(this.#parts.panes.activeEditorPane) ?? this.#editors.get(primaryPaneId);
    editor?.runMarkdownAction?.(action);
  }

  /// The panes whose editor shows the live note editable.
  panesShowing(id: string): PaneId[] {
    const { library, panes } = this.#parts;
    if (!library.isLive(id)) return [];
    return panes.paneIds().filter((pane) => this.#editors.has(pane) && panes.paneNoteId(pane) === id && !panes.isReadOnlyPane(pane));
  }

  /// A new document in a pane's editor with the given selection; without
  /// one, the same document changed where it differs, so the selection stays
  /// next to the same characters. Neither counts as the user's edit.
  replaceDocument(pane: PaneId, text: string, selection?: EditorSelectionRange): void {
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
      const { query } = this.#parts.search.noteSearch(pane);
      if (query) editor.setSearchQuery?.(query);
    } finally {
      this.#changingByPage.delete(pane);
    }
  }

  /// The primary pane's statistics count `body`.
  showStats(body: string): void {
    this.stats = textStats(body);
  }

  /// A new body in a pane's editor, keeping its selection; the primary
  /// pane's statistics follow.
  showBody(pane: PaneId, body: string): void {
    this.replaceDocument(pane, body);
    if (pane === primaryPaneId) this.showStats(body);
  }

  /// Puts an edited body into the live note with the id (title, excerpt,
  /// tags and time derived again) and, with a source pane, into every other
  /// pane showing it. Answers the note's new text, or null when the note is
  /// not live. A key press's edit (`afterPaint`) reaches the live list in
  /// the frame after its paint (`NoteLibrary.putEdited`).
  rebuildEditedNote(id: string, body: string, source?: PaneId, { afterPaint = false } = {}): string | null {
    const { library } = this.#parts;
    const note = library.liveNote(id);
    if (!note) return null;
    // A note stored with CR LF line ends keeps them.
    const text = library.textWithBody(note, body);
    const rebuilt = rebuiltNote(note, text);
    if (afterPaint) library.putEdited(rebuilt);
    else library.putLive(rebuilt);
    if (source !== undefined) this.propagateBody(id, body, source);
    return text;
  }

  /// The change handler of every pane's editor.
  editorChanged(pane: PaneId): void {
    const { library, panes } = this.#parts;
    const editor = this.#editors.get(pane);
    if (!editor) return;
    if (pane === primaryPaneId) this.#scheduleStats();
    if (this.#changingByPage.has(pane)) return;
    const id = panes.paneNoteId(pane);
    if (id === undefined || !library.isLive(id) || panes.isReadOnlyPane(pane)) return;
    const text = this.rebuildEditedNote(id, editor.getText(), pane, { afterPaint: true });
    if (text !== null) library.scheduleSave(id, text);
  }

  /// Gives every pane other than `source` that shows the note the body,
  /// each keeping its selection.
  propagateBody(id: string, body: string, source?: PaneId): void {
    for (const pane of this.panesShowing(id)) {
      if (pane !== source) this.showBody(pane, body);
    }
  }

  /// Writes every open editor's text into its note and queues it: before a
  /// close and when the page is hidden. An untouched new note is not queued.
  pushOpenEditors(): void {
    const { library, panes } = this.#parts;
    for (const pane of panes.paneIds()) {
      const editor = this.#editors.get(pane);
      const id = panes.paneNoteId(pane);
      if (!editor || id === undefined || !library.isLive(id) || panes.showsVersion(pane)) continue;
      const text = editor.getText();
      if (!library.isPersisted(id) && text === newNoteBody) {
        library.cancelSave(id);
        continue;
      }
      this.queueChangedText(id, text);
    }
  }

  /// Queues an editor's text for its live note unless the note already
  /// holds it with nothing pending: it is stored, and writing it again would
  /// only change its time.
  queueChangedText(id: string, text: string, source?: PaneId): void {
    const { library } = this.#parts;
    const note = library.liveNote(id);
    if (!note || (text === editedBody(note.content) && !library.hasPendingSave(id))) return;
    const rebuilt = this.rebuildEditedNote(id, text, source);
    if (rebuilt !== null) library.scheduleSave(id, rebuilt);
  }

  /// A flush point (the page hidden or unloaded).
  flushOpenEditors(): Promise<boolean> {
    this.pushOpenEditors();
    return this.#parts.library.flush();
  }

  /// What the panes and their editors do with a change of the library.
  libraryChanged(change: LibraryChange): void {
    const { panes, library } = this.#parts;
    switch (change.type) {
      case 'loaded':
        if (change.open) panes.open(primaryPaneId, change.open, change.cursor);
        else panes.leaveMissingNotes();
        return;
      case 'replaced':
        if (change.reason === 'outside') this.#adoptOutsideChange(change.note, change.previous);
        else if (change.reason === 'stored') this.#adoptStoredText(change.note, change.sent);
        else this.#showTags(change.note);
        return;
      case 'conflictCopy':
        this.#goOnInConflictCopy(change.note.id, change.copy, change.pendingBody);
        return;
      case 'goneFromDisk':
        // A note gone from disk that a pane shows stays open there: the
        // pane never jumps to another note under the user's keys.
        for (const note of change.notes) if (this.panesShowing(note.id).length > 0) library.keepOpen(note.id);
        return;
      case 'dropped':
        panes.leaveMissingNotes(change.next);
        return;
      case 'saved':
        return;
    }
  }

  // The panes that showed the page's copy of a note changed outside take
  // the new body and tags; a pane typed into keeps its text.
  #adoptOutsideChange(note: PageNote, previous: PageNote | undefined): void {
    if (!previous) return;
    const { panes, library } = this.#parts;
    const shown = editedBody(previous.content);
    const body = editedBody(note.content);
    let adopted = false;
    for (const pane of this.panesShowing(note.id)) {
      const text = this.#editors.get(pane)!.getText();
      if (text !== shown) continue;
      if (body !== text) this.showBody(pane, body);
      panes.setTagInput(pane, formatTagInput(note.tags));
      adopted = true;
    }
    if (adopted) library.setSyncBase(note.id);
  }

  // A save answered with another text: a pane typed into since hands its
  // text on (once); else every pane showing the note gets the stored body.
  #adoptStoredText(note: PageNote, sent: string): void {
    const sentBody = editedBody(sent);
    const showing = this.panesShowing(note.id);
    const typedIn = showing.find((pane) => this.#editors.get(pane)!.getText() !== sentBody);
    if (typedIn !== undefined) {
      const text = this.rebuildEditedNote(note.id, this.#editors.get(typedIn)!.getText(), typedIn);
      if (text !== null) this.#parts.library.scheduleSave(note.id, text);
      return;
    }
    const storedBody = editedBody(note.content);
    for (const pane of showing) {
      if (this.#editors.get(pane)!.getText() !== storedBody) this.showBody(pane, storedBody);
    }
  }

  // The words the user typed stay in view: every pane showing the note
  // moves to the copy that holds them, with what was typed since.
  #goOnInConflictCopy(id: string, copy: PageNote, pendingBody: string | undefined): void {
    const showing = this.panesShowing(id);
    const body = showing.length > 0 ? this.#editors.get(showing[0])!.getText() : pendingBody;
    for (const pane of showing) this.#parts.panes.followConflictCopy(pane, copy);
    if (body !== undefined && body !== editedBody(copy.content)) {
      const text = this.rebuildEditedNote(copy.id, body);
      if (text !== null) this.#parts.library.scheduleSave(copy.id, text);
    }
  }

  // The tag fields of the panes showing the note follow its tags.
  #showTags(note: PageNote): void {
    for (const pane of this.panesShowing(note.id)) this.#parts.panes.setTagInput(pane, formatTagInput(note.tags));
  }

  #scheduleStats(): void {
    clearTimeout(this.#statsTimer);
    this.#statsTimer = setTimeout(() => {
      const editor = this.#editors.get(primaryPaneId);
      if (editor) this.stats = textStats(editor.getText());
    }, statsDelayMs);
  }
}
