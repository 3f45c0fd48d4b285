/// The actions on one note other than moving it: its tags (the pane's tag
/// field, renaming a tag path across all notes), pinning, its todos and
/// the jump to a record's or todo's line, the statistics dialog, and showing
/// it in the file manager, exporting, printing and sharing it. It reaches
/// the notes, the panes and their editors only through `ActionParts`.
///
/// Native writes of one note (saves, pin and tag changes) never overlap:
/// the library runs them one after the other.

import { filterIds, filterTagPath, noteMatchesFilter, tagFilter } from './filters';
import { noteBody, readNoteTags, withNoteBody, writeNotePinned, writeNoteTags } from './front-matter';
import { errorText, type NativeApi } from './native-bridge';
import type { Notices } from './notices.svelte';
import { rebuiltNote, type PageNote } from './note';
import type { LibraryReads, NoteLibrary } from './note-library.svelte';
import type { PageChrome } from './page-chrome.svelte';
import type { PaneEditing } from './pane-editing.svelte';
import { primaryPaneId } from './pane';
import type { Panes } from './panes.svelte';
import type { PaneId } from './split-layout';
import type { TagCustomization } from './tag-customization.svelte';
import { formatTagInput, normalizeTagPath } from './tags';
import { matchTaskLine } from './task-line';
import { textStats } from './text';
import { todoLine, todoLineStands, type TodoItem } from './todos';

/// The figures of the statistics dialog.
export interface NoteStatsInfo {
  title: string;
  words: number;
  characters: number;
  createdAt: number;
  updatedAt: number;
}

/// What the note actions need of the other parts.
export interface ActionParts {
  readonly library: LibraryReads & Pick<NoteLibrary, 'putLive' | 'textWithBody' | 'scheduleSave' | 'rewriteFrontMatter' | 'selectFilter'>;
  readonly panes: Pick<Panes, 'activeEditorPane' | 'selectedNoteId' | 'paneNote' | 'isReadOnlyPane' | 'showsVersion' | 'setTagInput' | 'open'>;
  readonly editing: Pick<PaneEditing, 'editor' | 'queueChangedText' | 'propagateBody'>;
  readonly chrome: Pick<PageChrome, 'showNoteEditor'>;
  readonly tagCustomization: Pick<TagCustomization, 'setIcon' | 'renamePrefix'>;
  readonly notices: Pick<Notices, 'show'>;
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

export class NoteActions {
  readonly #parts: ActionParts;
  readonly #native: NativeApi;
  readonly #frame: (callback: () => void) => void;
  #statsRequests = 0;

  noteStatsOpen = $state(false);
  noteStatsInfo: NoteStatsInfo | undefined = $state.raw(undefined);

  constructor(parts: ActionParts, native: NativeApi, frame: (callback: () => void) => void) {
    this.#parts = parts;
    this.#native = native;
    this.#frame = frame;
  }

  // -------------------------------------------------------------------- tags

  addTagToPane(pane: PaneId, tag: string): void {
    const note = this.#parts.panes.paneNote(pane);
    if (note) this.setPaneTags(pane, [...note.tags, tag]);
  }

  removeTagFromPane(pane: PaneId, tag: string): void {
    const path = normalizeTagPath(tag);
    const note = this.#parts.panes.paneNote(pane);
    if (path === '' || !note) return;
    this.setPaneTags(
      pane,
      note.tags.filter((each) => normalizeTagPath(each) !== path)
    );
  }

  editTagForPane(pane: PaneId, oldTag: string, newTag: string): void {
    const path = normalizeTagPath(oldTag);
    const note = this.#parts.panes.paneNote(pane);
    if (path === '' || normalizeTagPath(newTag) === '' || !note) return;
    this.setPaneTags(
      pane,
      note.tags.map((each) => (normalizeTagPath(each) === path ? newTag : each))
    );
  }

  /// Sets the tags of a pane's note and queues the new text.
  setPaneTags(pane: PaneId, tags: readonly string[]): void {
    const { library, panes } = this.#parts;
    if (panes.isReadOnlyPane(pane)) return;
    const note = panes.paneNote(pane);
    if (!note || !library.isLive(note.id)) return;
    const list = normalizedTagList(tags);
    const text = this.retagNote(note.id, list);
    if (text === null) return;
    panes.setTagInput(pane, formatTagInput(list));
    library.scheduleSave(note.id, text);
  }

  /// Writes the tags into the live note's text; answers the text.
  retagNote(id: string, tags: readonly string[]): string | null {
    const { library } = this.#parts;
    const note = library.liveNote(id);
    if (!note) return null;
    const text = writeNoteTags(note.content, tags);
    library.putLive({ ...rebuiltNote(note, text), tags: [...tags] });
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
      this.#parts.tagCustomization.setIcon(renamed, icon);
    } else {
      this.#parts.tagCustomization.setIcon(path, icon);
    }
  }

  /// Moves every note's tags at or below `from` to `to`, keeping the notes'
  /// modification times. A note whose write fails keeps its tags.
  async renameTagPath(from: string, to: string): Promise<void> {
    const { library } = this.#parts;
    await library.flush();
    for (const { id } of [...library.notes]) {
      await library.rewriteFrontMatter(
        id,
        (note) => {
          const mapped = renamedTags(readNoteTags(note.content), from, to);
          return mapped && writeNoteTags(note.content, mapped);
        },
        (text) => {
          const tags = renamedTags(readNoteTags(text), from, to);
          return tags ? writeNoteTags(text, tags) : text;
        }
      );
    }
    this.#parts.tagCustomization.renamePrefix(from, to);
    const filterPath = filterTagPath(library.selectedTagId);
    if (filterPath !== null) {
      const moved = renamedTags([filterPath], from, to);
      if (moved) library.selectFilter(tagFilter(moved[0]));
    }
  }

  // -------------------------------------------------------------------- pins

  togglePinNoteForPane(pane: PaneId): Promise<void> {
    const note = this.#parts.panes.paneNote(pane);
    return note ? this.togglePinNoteFromSidebar(note) : Promise.resolve();
  }

  togglePinNoteFromSidebar(note: PageNote): Promise<void> {
    const { library } = this.#parts;
    if (!library.isLive(note.id)) return Promise.resolve();
    return this.setNotePinned(note.id, !library.liveNote(note.id)!.pinned);
  }

  /// Pins or unpins a live note without changing its modification time.
  async setNotePinned(id: string, pinned: boolean): Promise<void> {
    const { library } = this.#parts;
    await library.flush(id);
    await library.rewriteFrontMatter(
      id,
      (note) => (note.pinned === pinned ? null : writeNotePinned(note.content, pinned)),
      (text) => writeNotePinned(text, pinned)
    );
  }

  // ------------------------------------------------------ records and todos

  /// Opens a live note in the primary pane with the cursor at `from`; two
  /// frames later the range is scrolled into view.
  openRecordSource(noteId: string, from = 0, to = from): void {
    const { library, panes, editing, chrome } = this.#parts;
    const note = library.liveNote(noteId);
    if (!note) return;
    chrome.showNoteEditor();
    library.selectFilter(filterIds.all);
    panes.open(primaryPaneId, note, from);
    this.#frame(() => this.#frame(() => editing.editor(primaryPaneId)?.revealRange?.(from, to)));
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
    const note = this.#parts.library.liveNote(todo.sourceNoteId);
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
    const { library, panes } = this.#parts;
    const typed = text.trim();
    const task = matchTaskLine(typed);
    const trimmed = (task ? typed.slice(task.contentFrom) : typed).trim();
    if (trimmed === '') return;
    const shown = library.liveNote(panes.selectedNoteId);
    let target: PageNote | undefined;
    if (filter !== filterIds.all) {
      target =
        shown && noteMatchesFilter(shown, filter) ? shown : library.notesForFilter(filter).find((note) => library.isLive(note.id));
    } else {
      target = shown ?? library.notes[0];
    }
    if (!target) return;
    const body = noteBody(target.content);
    const joint = body === '' || body.endsWith('\n') ? '' : '\n';
    this.#writeBody(target.id, `${body}${joint}- [ ] ${trimmed}`);
  }

  // Writes a new body (line feeds only) into a live note (todo edits): every
  // pane showing it gets the body, and the note is queued with the line ends
  // it had.
  #writeBody(id: string, body: string): void {
    const { library, editing } = this.#parts;
    const note = library.liveNote(id);
    if (!note) return;
    const text = library.textWithBody(note, body);
    library.putLive(rebuiltNote(note, text));
    editing.propagateBody(id, body);
    library.scheduleSave(id, text);
  }

  // ---------------------------------------------- reveal, export and print

  /// Opens the statistics of a pane's note: counts of the editor's text,
  /// and the file's times once the native side answers.
  async openNoteStats(pane: PaneId = this.#parts.panes.activeEditorPane): Promise<void> {
    const note = this.#parts.panes.paneNote(pane);
    if (!note) return;
    const { words, characters } = textStats(noteBody(this.#shownText(pane, note)));
    const time = note.updatedAt || Date.now();
    const request = ++this.#statsRequests;
    this.noteStatsInfo = { title: note.title, words, characters, createdAt: time, updatedAt: time };
    this.noteStatsOpen = true;
    try {
      const times = await this.#native.noteStats(note.id);
      if (request === this.#statsRequests && this.noteStatsInfo) this.noteStatsInfo = { ...this.noteStatsInfo, ...times };
    } catch {
      // The note's own time stays.
    }
  }

  closeNoteStats(): void {
    this.noteStatsOpen = false;
  }

  async showNoteInFinderForPane(pane: PaneId): Promise<void> {
    const { library, panes } = this.#parts;
    const note = panes.paneNote(pane);
    if (!note) return;
    if (library.isLive(note.id)) await library.flush(note.id);
    try {
      await this.#native.showNoteInFileManager(note.id);
    } catch (error) {
      this.#failed(error);
    }
  }

  exportNoteForPane(pane: PaneId): Promise<void> {
    return this.#outputPane(pane, (id, text) => this.#native.exportNote(id, text));
  }

  printNoteForPane(pane: PaneId): Promise<void> {
    return this.#outputPane(pane, (id, text) => this.#native.printNotePdf(id, text));
  }

  /// Mobile: renders the pane's text as shown (nothing is saved) and hands
  /// the PDF to the system's share sheet.
  async shareCurrentNote(pane: PaneId): Promise<void> {
    const note = this.#parts.panes.paneNote(pane);
    if (!note) return;
    const text = this.#shownText(pane, note);
    try {
      await this.#native.sharePdf(await this.#native.renderNotePdf(note.id, text));
    } catch {
      // Not shown.
    }
  }

  // The note's text with the body its pane's editor shows.
  #shownText(pane: PaneId, note: PageNote): string {
    const editor = this.#parts.editing.editor(pane);
    return editor ? withNoteBody(note.content, editor.getText()) : note.content;
  }

  // Hands the pane's text as shown to `output` once the note's edits are
  // stored; a failure is a notice.
  async #outputPane(pane: PaneId, output: (id: string, text: string) => Promise<unknown>): Promise<void> {
    const { library, panes, editing } = this.#parts;
    const note = panes.paneNote(pane);
    if (!note) return;
    const editor = editing.editor(pane);
    // A shown version is exported as shown, never saved over the note.
    if (library.isLive(note.id) && editor && !panes.showsVersion(pane)) {
      editing.queueChangedText(note.id, editor.getText(), pane);
      await library.flush(note.id);
    }
    const current = library.findNote(note.id) ?? note;
    try {
      await output(note.id, editor ? withNoteBody(current.content, editor.getText()) : current.content);
    } catch (error) {
      this.#failed(error);
    }
  }

  // A failed reveal, export or print: its error text, for a short while.
  #failed(error: unknown): void {
    this.#parts.notices.show(errorText(error), { key: 'note-output-failure' });
  }
}
