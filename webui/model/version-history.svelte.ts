/// The state and operations behind the version history panel: listing a
/// note's saved versions, showing one read-only in its pane with what changed
/// since the one before, saving, restoring and copying versions, and the
/// notice after a hand-made save. The workspace store holds one
/// `VersionHistory` and passes it a `VersionHistoryHost`; the history reaches
/// notes, panes and the native side only through it.
///
/// Everything runs on the page's event loop. An answer that arrives after the
/// user moved on (another version chosen, another note opened, the panel
/// closed) is dropped, so a pane never shows a version of a note it does not
/// show.

import { noteBody, writeNoteId } from './front-matter';
import type { PageNote, VersionDetail, VersionSummary } from './note';
import type { Notices } from './notices.svelte';
import { errorText, type NoteStats, type SaveVersionResult } from './native-bridge';
import { primaryPaneId } from './pane';
import type { PaneId } from './split-layout';
import { lineDiff, type DiffLine } from './text-diff';
import { countWords, deriveNoteExcerpt, untitled } from './text';

/// A pane that can show a version of its note (the primary and the second
/// pane).
export type HistoryPane = PaneId;

/// How long the notice after a hand-made save stays, in milliseconds.
export const versionToastMs = 2300;

export const historyTexts = {
  saved: 'Version saved.',
  unchanged: 'No changes since the latest version.',
  restored: 'Version restored.',
  copied: 'Copied version as a new note.',
  toastSaved: 'Version saved',
  toastUnchanged: 'No changes to save'
} as const;

/// The version commands the history sends (`NativeApi` has them).
export interface VersionHistoryNative {
  listNoteVersions(id: string): Promise<VersionSummary[]>;
  readNoteVersion(id: string, versionId: string): Promise<VersionDetail>;
  saveNoteVersion(id: string, content: string): Promise<SaveVersionResult>;
  restoreNoteVersion(id: string, versionId: string, currentContent: string): Promise<PageNote>;
  writeNoteFile(id: string, content: string): Promise<PageNote>;
  noteStats(id: string): Promise<NoteStats>;
}

/// What the workspace store gives the history.
export interface VersionHistoryHost {
  readonly native: VersionHistoryNative;
  /// Waits until every pending save was tried.
  flush(): Promise<boolean>;
  /// Shows what failed while the panel, which shows it otherwise, is closed.
  readonly notices: Pick<Notices, 'show'>;
  /// The pane that has focus ("primary", "secondary" or an extra pane's id).
  activePane(): string;
  /// Whether the pane exists and can show versions of its note.
  showsVersions(pane: string): boolean;
  /// Sets the diff the pane shows beside the panel (none: undefined).
  setPaneDiff(pane: HistoryPane, diff: DiffLine[] | undefined): void;
  /// The note a pane shows, when there is one.
  paneNote(pane: string): PageNote | undefined;
  /// Whether the id is a note of the live list.
  isLive(id: string): boolean;
  /// Shows a version read-only in the pane: its body in the editor, its tags
  /// in the tag field, the pane's viewing flag set (and the primary pane's
  /// statistics counted from the body).
  showVersionInPane(version: VersionDetail, pane: HistoryPane): void;
  /// Shows the pane's own note again (editable unless archived or deleted).
  showCurrentInPane(pane: HistoryPane): void;
  /// Takes the note answered by a restore of `previousId`'s version: the
  /// live list gets it first, without the old note and any other note of
  /// its id; the pane's note id becomes its id, tabs that showed the old id
  /// show the new one; then it opens in the pane (in the primary pane that
  /// closes the panel), and every other pane showing it gets its stored
  /// body.
  adoptRestoredNote(previousId: string, note: PageNote, pane: HistoryPane): void;
  /// Takes a note written as a copy of a version: first in the live list
  /// (without any other note of its id), persisted, the tag filter "all";
  /// then it opens in a new tab of the second pane, or in the primary pane in
  /// place of the active tab's note.
  adoptCopiedNote(note: PageNote, pane: HistoryPane): void;
}

/// The current text of the history pane's note, as the panel sums it up.
export interface HistoryCurrent {
  title: string;
  excerpt: string;
  updatedAt: number;
  wordCount: number;
  /// Against the newest listed version; absent when there is none.
  wordDelta?: number;
}

export class VersionHistory {
  readonly #host: VersionHistoryHost;
  #toastTimer: ReturnType<typeof setTimeout> | undefined;
  #toastPane = primaryPaneId;
  // Rises with every list load and every version load; an answer applies
  // only while its number is the newest.
  #listLoads = 0;
  #versionLoads = 0;
  #reloads = 0;
  // Set while the host opens a restored note in the history pane.
  #adopting = false;

  historyOpen = $state(false);
  historyPane = $state<HistoryPane>(primaryPaneId);
  historyLoading = $state(false);
  historyError = $state('');
  historyMessage = $state('');
  noteVersions: VersionSummary[] = $state.raw([]);
  historyNoteCreatedAt: number | undefined = $state(undefined);
  selectedVersionId = $state('');
  selectedVersion: VersionDetail | undefined = $state.raw(undefined);
  versionToastMessage = $state('');
  versionToastKey = $state(0);

  constructor(host: VersionHistoryHost) {
    this.#host = host;
  }

  /// The current text of the history pane's note.
  get historyCurrent(): HistoryCurrent {
    const note = this.#host.paneNote(this.historyPane);
    const content = note?.content ?? '';
    const wordCount = countWords(noteBody(content));
    const newest = this.noteVersions[0];
    return {
      title: note?.title || untitled,
      excerpt: note?.excerpt || deriveNoteExcerpt(content),
      updatedAt: note?.updatedAt ?? Date.now(),
      wordCount,
      ...(newest ? { wordDelta: wordCount - newest.wordCount } : {})
    };
  }

  /// Whether the selected version may be restored or copied: only versions
  /// of a live note are; an archived or deleted note is restored first.
  get canUseSelectedVersion(): boolean {
    const note = this.#host.paneNote(this.historyPane);
    return this.selectedVersionId !== '' && note !== undefined && this.#host.isLive(note.id);
  }

  /// Opens the panel for a pane, or closes it when it is open for that pane.
  /// Moving the panel to another pane first gives the old pane its current
  /// text back. Extra panes have no version view: a request from one does
  /// nothing.
  async toggleHistory(pane: string = this.#host.activePane()): Promise<void> {
    this.historyMessage = '';
    if (!this.#host.showsVersions(pane)) return;
    if (this.historyOpen && this.historyPane === pane) {
      this.#closeFor(pane);
      return;
    }
    this.#moveTo(pane);
    this.historyOpen = true;
    const note = this.#host.paneNote(pane);
    if (note) await this.loadHistory(note.id, pane);
  }

  /// Lists a note's versions and shows the selected one again when it is
  /// still listed, else the current text.
  async loadHistory(noteId: string, pane: HistoryPane = this.historyPane): Promise<void> {
    const load = ++this.#listLoads;
    this.historyLoading = true;
    this.historyNoteCreatedAt = undefined;
    this.#host.native.noteStats(noteId).then(
      (stats) => {
        if (load === this.#listLoads) this.historyNoteCreatedAt = stats.createdAt;
      },
      () => undefined
    );
    try {
      const versions = await this.#host.native.listNoteVersions(noteId);
      if (load !== this.#listLoads) return;
      this.noteVersions = versions;
      this.historyError = '';
      const keep = versions.some((version) => version.id === this.selectedVersionId);
      await this.loadVersion(keep ? this.selectedVersionId : '', noteId, pane);
    } catch (error) {
      if (load === this.#listLoads) this.#failed(error);
    } finally {
      if (load === this.#listLoads) this.historyLoading = false;
    }
  }

  /// Reloads only the version list (after a save of the history pane's note
  /// while the panel is open).
  async reloadVersions(noteId: string): Promise<void> {
    const load = this.#listLoads;
    const reload = ++this.#reloads;
    const current = () => load === this.#listLoads && reload === this.#reloads;
    try {
      const versions = await this.#host.native.listNoteVersions(noteId);
      if (current()) this.noteVersions = versions;
    } catch (error) {
      if (current()) this.#failed(error);
    }
  }

  /// Shows a version read-only in the pane with its diff against the next
  /// older one; an empty id shows the current text (with its diff against
  /// the newest version while the panel is open).
  async loadVersion(versionId: string, noteId?: string, pane: HistoryPane = this.historyPane): Promise<void> {
    const load = ++this.#versionLoads;
    const id = noteId ?? this.#host.paneNote(pane)?.id;
    const current = () => load === this.#versionLoads && this.#host.paneNote(pane)?.id === id;
    if (versionId === '') {
      this.selectedVersionId = '';
      this.selectedVersion = undefined;
      const note = this.#host.paneNote(pane);
      const diff =
        this.historyOpen && note && note.id === id ? await this.#diffAgainstNewest(note, this.noteVersions) : undefined;
      if (!current()) return;
      this.#host.setPaneDiff(pane, diff);
      this.#host.showCurrentInPane(pane);
      return;
    }
    if (id === undefined) return;
    await this.#host.flush();
    let version: VersionDetail;
    try {
      version = await this.#host.native.readNoteVersion(id, versionId);
    } catch (error) {
      if (current()) this.#failed(error);
      return;
    }
    if (!current()) return;
    const diff = await this.#diffAgainstPrevious(version, id, this.noteVersions);
    if (!current()) return;
    this.selectedVersion = version;
    this.selectedVersionId = version.id;
    this.historyError = '';
    this.#host.setPaneDiff(pane, diff);
    this.#host.showVersionInPane(version, pane);
  }

  /// Saves the pane's note as a version (the history pane while the panel is
  /// open, else the active pane) and shows the notice.
  async saveCurrentVersion(pane: string = this.historyOpen ? this.historyPane : this.#host.activePane()): Promise<void> {
    await this.#host.flush();
    const note = this.#host.paneNote(pane);
    if (!note) return;
    let result: SaveVersionResult;
    try {
      result = await this.#host.native.saveNoteVersion(note.id, note.content);
    } catch (error) {
      this.#failed(error);
      return;
    }
    this.historyMessage = result.skipped ? historyTexts.unchanged : historyTexts.saved;
    this.historyError = '';
    this.#showToast(result.skipped ? historyTexts.toastUnchanged : historyTexts.toastSaved, pane);
    if (!this.#host.showsVersions(pane)) return;
    this.#moveTo(pane);
    if (this.historyOpen) await this.loadHistory(note.id, pane);
  }

  /// Writes the selected version over the history pane's note (the native
  /// side keeps the current text as a version first) and opens the result.
  async restoreSelectedVersion(): Promise<void> {
    const target = await this.#selectedVersionTarget();
    if (!target) return;
    const { versionId, pane, note } = target;
    let restored: PageNote;
    try {
      restored = await this.#host.native.restoreNoteVersion(note.id, versionId, note.content);
    } catch (error) {
      this.#failed(error);
      return;
    }
    this.historyMessage = historyTexts.restored;
    this.historyError = '';
    // The restored text is now the note's own; the pane shows it editable.
    this.selectedVersionId = '';
    this.selectedVersion = undefined;
    this.#adopting = true;
    try {
      this.#host.adoptRestoredNote(note.id, restored, pane);
    } finally {
      this.#adopting = false;
    }
    await this.loadHistory(restored.id, pane);
  }

  /// Writes the selected version as a new note with an id of its own and
  /// opens it.
  async copySelectedVersionAsNewNote(): Promise<void> {
    const target = await this.#selectedVersionTarget();
    if (!target) return;
    const { versionId, pane, note } = target;
    try {
      const version =
        this.selectedVersion?.id === versionId
          ? this.selectedVersion
          : await this.#host.native.readNoteVersion(note.id, versionId);
      const id = `copy-${Date.now()}`;
      const copy = await this.#host.native.writeNoteFile(id, writeNoteId(version.content, id));
      this.historyMessage = historyTexts.copied;
      this.historyError = '';
      this.#host.adoptCopiedNote(copy, pane);
    } catch (error) {
      this.#failed(error);
    }
  }

  /// The notice's click: it goes, and the panel toggles for its pane.
  openHistoryFromVersionToast(): Promise<void> {
    this.#clearToast();
    return this.toggleHistory(this.#toastPane);
  }

  /// A save of a note was stored: while the panel is open on it, its list is
  /// reloaded without waiting.
  noteSaved(noteId: string): void {
    if (this.historyOpen && this.#host.paneNote(this.historyPane)?.id === noteId) void this.reloadVersions(noteId);
  }

  /// A note opened in the primary pane: the panel closes, and the version
  /// selection, the diffs and the message are cleared. A version another
  /// pane showed for the panel goes back to its current text.
  primaryNoteOpened(): void {
    const other = this.historyPane !== primaryPaneId ? this.historyPane : undefined;
    const otherShown = other !== undefined && this.historyOpen && this.selectedVersionId !== '';
    this.#endLoads();
    this.historyOpen = false;
    this.historyMessage = '';
    this.selectedVersionId = '';
    this.selectedVersion = undefined;
    this.#host.setPaneDiff(primaryPaneId, undefined);
    if (other === undefined) return;
    this.#host.setPaneDiff(other, undefined);
    if (otherShown) this.#host.showCurrentInPane(other);
  }

  /// A note opened in a pane other than the primary one, or the pane
  /// closed: it has no version view and no diff any more. The panel, when
  /// it belonged to the pane, closes (except while a restore opens its
  /// answer there), so that it never lists the versions of a note the pane
  /// no longer shows.
  paneChanged(pane: PaneId): void {
    if (this.#host.showsVersions(pane)) this.#host.setPaneDiff(pane, undefined);
    if (this.historyPane !== pane || this.#adopting) return;
    this.#endLoads();
    this.historyOpen = false;
    this.selectedVersionId = '';
    this.selectedVersion = undefined;
  }

  /// Stops the notice's timer.
  destroy(): void {
    clearTimeout(this.#toastTimer);
  }

  /// The selected version and the history pane's note once typed text is
  /// stored; undefined when no version is selected, the pane has no live
  /// note or a pending save failed.
  async #selectedVersionTarget(): Promise<{ versionId: string; pane: HistoryPane; note: PageNote } | undefined> {
    if (!this.canUseSelectedVersion) return undefined;
    // A text that could not be stored would later be written over the
    // restored one.
    if (!(await this.#host.flush())) return undefined;
    const versionId = this.selectedVersionId;
    const pane = this.historyPane;
    const note = this.#host.paneNote(pane);
    if (!note || versionId === '' || !this.#host.isLive(note.id)) return undefined;
    return { versionId, pane, note };
  }

  // Makes `pane` the history pane; a pane the open panel leaves gets its
  // current text back.
  #moveTo(pane: HistoryPane): void {
    if (this.historyOpen && this.historyPane !== pane) {
      this.#closeFor(this.historyPane);
      this.historyOpen = true;
    }
    this.historyPane = pane;
  }

  // Closes the panel for `pane`: no selection, no diff, the current text.
  #closeFor(pane: HistoryPane): void {
    this.#endLoads();
    this.historyOpen = false;
    this.selectedVersionId = '';
    this.selectedVersion = undefined;
    this.#host.setPaneDiff(pane, undefined);
    this.#host.showCurrentInPane(pane);
  }

  // Answers still on their way are dropped.
  #endLoads(): void {
    this.#listLoads++;
    this.#versionLoads++;
    this.historyLoading = false;
  }

  // The version's body against the next older one's; an empty old side when
  // there is none or it cannot be read.
  async #diffAgainstPrevious(version: VersionDetail, noteId: string, versions: readonly VersionSummary[]): Promise<DiffLine[]> {
    const at = versions.findIndex((each) => each.id === version.id);
    const older = at >= 0 ? versions[at + 1] : undefined;
    let oldBody = '';
    if (older) {
      try {
        oldBody = noteBody((await this.#host.native.readNoteVersion(noteId, older.id)).content);
      } catch {
        oldBody = '';
      }
    }
    return lineDiff(oldBody, noteBody(version.content));
  }

  // The newest version's body against the note's current body; absent for a
  // note that is not live, without versions, or when the read fails.
  async #diffAgainstNewest(note: PageNote, versions: readonly VersionSummary[]): Promise<DiffLine[] | undefined> {
    if (!this.#host.isLive(note.id) || versions.length === 0) return undefined;
    try {
      const newest = await this.#host.native.readNoteVersion(note.id, versions[0].id);
      return lineDiff(noteBody(newest.content), noteBody(note.content));
    } catch {
      return undefined;
    }
  }

  // The panel shows the error; a closed panel leaves it to a notice.
  #failed(error: unknown): void {
    this.historyError = errorText(error);
    if (!this.historyOpen) this.#host.notices.show(this.historyError, { key: 'version-failure' });
  }

  #showToast(message: string, pane: string): void {
    clearTimeout(this.#toastTimer);
    this.versionToastMessage = message;
    this.versionToastKey += 1;
    this.#toastPane = pane;
    this.#toastTimer = setTimeout(() => this.#clearToast(), versionToastMs);
  }

  #clearToast(): void {
    clearTimeout(this.#toastTimer);
    this.#toastTimer = undefined;
    this.versionToastMessage = '';
  }
}
