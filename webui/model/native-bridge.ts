/// The page's calls of the native side: the 23 note commands with their
/// argument keys, the window operations, the glass-back calls and the event
/// subscriptions. Every note record in an answer is normalised here, so the
/// rest of the page only sees `PageNote`s. A failing command rejects with the
/// bare error text.

import { nativeBridge, windowCommands, windowEvents, type NativeBridge, type Unlisten } from '$bridge';
import type { EditorPlace, HeldTexts } from './pending-hand-over';
import noteCommandKeys from './note-commands.json';
import {
  normalizeNote,
  normalizeVersionDetail,
  normalizeVersionSummary,
  type NoteLike,
  type PageNote,
  type VersionDetail,
  type VersionSummary
} from './note';

/// The argument keys of every note command, in the order they are passed,
/// and of the hand-over of pending edits (`holdPendingEdits`). The native
/// side's tests read the same file: the dispatcher routes exactly these names
/// and reads their keys in this order.
export const noteCommands: Readonly<Record<keyof typeof noteCommandKeys, readonly string[]>> =
  noteCommandKeys;

export type NoteCommand = keyof typeof noteCommands;

/// The native events the page listens to.
export const nativeEvents = {
  noteChanged: 'solvane:note-changed',
  noteRemoved: 'solvane:note-removed',
  openSettings: 'open-settings',
  restoreDefaultSidebarWidths: 'restore-default-sidebar-widths'
} as const;

/// The answer of `initialize_notes_store`, normalised; absent lists are empty.
export interface StoreSnapshot {
  path: string;
  notes: PageNote[];
  archivedNotes: PageNote[];
  recentlyDeletedNotes: PageNote[];
  icloudPlaceholders: number;
}

/// The answer of archiving or deleting: `note` is null when no live note had
/// the id.
export interface MoveResult {
  moved: boolean;
  note: PageNote | null;
}

export interface SaveVersionResult {
  skipped: boolean;
  version: VersionSummary | null;
}

export interface NoteStats {
  createdAt: number;
  updatedAt: number;
}

export interface ExportResult {
  exported: boolean;
  path: string | null;
  format: 'pdf' | 'txt' | 'docx' | null;
}

/// Arguments of the glass-back `set_chrome` call.
export interface ChromeState {
  pane: string;
  backLabel: string;
  restorable?: boolean;
  pinned?: boolean;
}

/// A size in pixels.
export interface WindowSize {
  width: number;
  height: number;
}

export interface NativeApiOptions {
  /// Default: the bridge the window installed.
  bridge?: NativeBridge;
  /// On the mobile path the window operations do nothing and the full-screen
  /// query answers true. Read at every call; default false.
  isMobile?: () => boolean;
}

function list(value: unknown): NoteLike[] {
  return Array.isArray(value) ? (value as NoteLike[]) : [];
}

function notes(value: unknown): PageNote[] {
  return list(value).map(normalizeNote);
}

function object(value: unknown): Record<string, unknown> {
  return value !== null && typeof value === 'object' ? (value as Record<string, unknown>) : {};
}

/// The text of a failed command or window operation.
export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function swallow(promise: Promise<unknown>): Promise<void> {
  return promise.then(
    () => undefined,
    () => undefined
  );
}

/// The page's typed view of the native commands.
export class NativeApi {
  readonly #bridge: NativeBridge;
  readonly #isMobile: () => boolean;

  constructor(options: NativeApiOptions = {}) {
    this.#bridge = options.bridge ?? nativeBridge();
    this.#isMobile = options.isMobile ?? (() => false);
  }

  /// Runs one note command; its arguments are named by `noteCommands`.
  call(command: NoteCommand, ...values: unknown[]): Promise<unknown> {
    const keys: readonly string[] = noteCommands[command];
    if (keys.length === 0) return this.#bridge.invoke(command);
    const args: Record<string, unknown> = {};
    keys.forEach((key, i) => (args[key] = values[i]));
    return this.#bridge.invoke(command, args);
  }

  async initializeNotesStore(): Promise<StoreSnapshot> {
    const answer = object(await this.call('initialize_notes_store'));
    const placeholders = Number(answer.icloudPlaceholders);
    return {
      path: typeof answer.path === 'string' ? answer.path : '',
      notes: notes(answer.notes),
      archivedNotes: notes(answer.archivedNotes),
      recentlyDeletedNotes: notes(answer.recentlyDeletedNotes),
      icloudPlaceholders: Number.isFinite(placeholders) && placeholders > 0 ? placeholders : 0
    };
  }

  async reconcileNotes(): Promise<PageNote[]> {
    return notes(await this.call('reconcile_notes'));
  }

  /// Null when the note is gone.
  async readNote(id: string): Promise<PageNote | null> {
    const answer = await this.call('read_note', id);
    return answer === null ? null : normalizeNote(object(answer));
  }

  async writeNoteFile(id: string, content: string): Promise<PageNote> {
    return normalizeNote(object(await this.call('write_note_file', id, content)));
  }

  async writeNotePreserveMtime(id: string, content: string): Promise<PageNote> {
    return normalizeNote(object(await this.call('write_note_preserve_mtime', id, content)));
  }

  /// Failures are swallowed.
  setSyncBase(id: string, content: string): Promise<void> {
    return swallow(this.call('set_sync_base', id, content));
  }

  async showNoteInFileManager(id: string): Promise<void> {
    await this.call('show_note_in_file_manager', id);
  }

  async exportNote(id: string, content: string): Promise<ExportResult> {
    return object(await this.call('export_note', id, content)) as unknown as ExportResult;
  }

  async printNotePdf(id: string, content: string): Promise<void> {
    await this.call('print_note_pdf', id, content);
  }

  /// The path of the rendered PDF.
  async renderNotePdf(id: string, content: string): Promise<string> {
    return String(await this.call('render_note_pdf', id, content));
  }

  async noteStats(id: string): Promise<NoteStats> {
    const answer = object(await this.call('note_stats', id));
    return { createdAt: Number(answer.createdAt) || 0, updatedAt: Number(answer.updatedAt) || 0 };
  }

  async saveNoteVersion(id: string, content: string): Promise<SaveVersionResult> {
    const answer = object(await this.call('save_note_version', id, content));
    return {
      skipped: answer.skipped === true,
      version: answer.version ? normalizeVersionSummary(object(answer.version)) : null
    };
  }

  async listNoteVersions(id: string): Promise<VersionSummary[]> {
    const answer = await this.call('list_note_versions', id);
    return (Array.isArray(answer) ? answer : []).map((entry) => normalizeVersionSummary(object(entry)));
  }

  async readNoteVersion(id: string, versionId: string): Promise<VersionDetail> {
    return normalizeVersionDetail(object(await this.call('read_note_version', id, versionId)));
  }

  async restoreNoteVersion(id: string, versionId: string, currentContent: string): Promise<PageNote> {
    return normalizeNote(object(await this.call('restore_note_version', id, versionId, currentContent)));
  }

  deleteNoteFile(id: string): Promise<MoveResult> {
    return this.#move('delete_note_file', id);
  }

  archiveNoteFile(id: string): Promise<MoveResult> {
    return this.#move('archive_note_file', id);
  }

  async restoreArchivedNote(id: string): Promise<PageNote> {
    return normalizeNote(object(await this.call('restore_archived_note', id)));
  }

  async restoreDeletedNote(id: string): Promise<PageNote> {
    return normalizeNote(object(await this.call('restore_deleted_note', id)));
  }

  async permanentlyDeleteDeletedNote(id: string): Promise<void> {
    await this.call('permanently_delete_deleted_note', id);
  }

  /// Failures are ignored.
  setTrafficLightsVisible(visible: boolean): Promise<void> {
    return swallow(this.call('set_traffic_lights_visible', visible));
  }

  /// The JSON text of the tag customization.
  async readTagCustomization(): Promise<string> {
    const answer = await this.call('read_tag_customization');
    return typeof answer === 'string' ? answer : JSON.stringify(answer ?? {});
  }

  /// Failures are swallowed.
  writeTagCustomization(content: string): Promise<void> {
    return swallow(this.call('write_tag_customization', content));
  }

  /// Hands the pending texts (null: nothing pending any more) and the
  /// primary editor's place to the window, which stores the texts if the
  /// page cannot.
  async holdPendingEdits(texts: HeldTexts, place: EditorPlace | null): Promise<void> {
    await this.call('hold_pending_edits', texts, place);
  }

  async #move(command: 'delete_note_file' | 'archive_note_file', id: string): Promise<MoveResult> {
    const answer = object(await this.call(command, id));
    return { moved: answer.moved === true, note: answer.note ? normalizeNote(object(answer.note)) : null };
  }

  // Window operations.

  async startDragging(): Promise<void> {
    if (!this.#isMobile()) await this.#bridge.invoke(windowCommands.startDragging);
  }

  async isFullscreen(): Promise<boolean> {
    if (this.#isMobile()) return true;
    return (await this.#bridge.invoke(windowCommands.isFullscreen)) === true;
  }

  /// `size` in logical pixels.
  async setSize(size: WindowSize): Promise<void> {
    if (!this.#isMobile()) await this.#bridge.invoke(windowCommands.setSize, { width: size.width, height: size.height });
  }

  /// The theme setting and the scheme the page shows, for the window to
  /// paint before the page at its next start. Failures are swallowed: the
  /// page shows its theme either way.
  setWindowTheme(setting: string, scheme: string): Promise<void> {
    return this.#isMobile() ? Promise.resolve() : swallow(this.#bridge.invoke(windowCommands.setTheme, { setting, scheme }));
  }

  async destroyWindow(): Promise<void> {
    if (!this.#isMobile()) await this.#bridge.invoke(windowCommands.destroy);
  }

  // Glass-back calls (mobile path).

  /// Failures are swallowed.
  setChrome(state: ChromeState): Promise<void> {
    return swallow(
      this.#glassBack('set_chrome', {
        pane: state.pane,
        backLabel: state.backLabel,
        restorable: state.restorable ?? false,
        pinned: state.pinned ?? false
      })
    );
  }

  /// Failures reach the caller.
  async sharePdf(path: string): Promise<void> {
    await this.#glassBack('share_pdf', { path });
  }

  setMarkdownBar(visible: boolean): Promise<void> {
    return swallow(this.#glassBack('set_markdown_bar', { visible }));
  }

  showAlert(title: string, message: string): Promise<void> {
    return swallow(this.#glassBack('show_alert', { title, message }));
  }

  #glassBack(command: string, args: Record<string, unknown>): Promise<unknown> {
    return this.#bridge.invoke(`plugin:glass-back|${command}`, args);
  }

  // Events. Each resolves with the function that ends the subscription.

  onNoteChanged(handler: (note: PageNote) => void): Promise<Unlisten> {
    return this.#bridge.listen(nativeEvents.noteChanged, (payload) => handler(normalizeNote(object(payload))));
  }

  /// The payload (the vanished file's stem) is passed on but not needed.
  onNoteRemoved(handler: (stem: string) => void): Promise<Unlisten> {
    return this.#bridge.listen(nativeEvents.noteRemoved, (payload) => handler(String(payload ?? '')));
  }

  onOpenSettings(handler: () => void): Promise<Unlisten> {
    return this.#bridge.listen(nativeEvents.openSettings, () => handler());
  }

  onRestoreDefaultSidebarWidths(handler: () => void): Promise<Unlisten> {
    return this.#bridge.listen(nativeEvents.restoreDefaultSidebarWidths, () => handler());
  }

  onCloseRequested(handler: () => void): Promise<Unlisten> {
    return this.#bridge.listen(windowEvents.closeRequested, () => handler());
  }

  /// The window waits for the handler's answer: whether every edit is stored.
  onStoreRequested(handler: () => Promise<boolean>): Promise<Unlisten> {
    return this.#bridge.listen(windowEvents.storeRequested, () => handler());
  }

  /// The size in physical pixels; absent fields stay undefined.
  onResized(handler: (size: Partial<WindowSize>) => void): Promise<Unlisten> {
    return this.#bridge.listen(windowEvents.resized, (payload) => {
      const { width, height } = object(payload);
      handler({
        width: typeof width === 'number' ? width : undefined,
        height: typeof height === 'number' ? height : undefined
      });
    });
  }

  onFocusChanged(handler: (focused: boolean) => void): Promise<Unlisten> {
    return this.#bridge.listen(windowEvents.focusChanged, (payload) => handler(payload === true));
  }
}

/// Subscriptions that end together. One whose registration completes after
/// `close` is ended at once; a failed registration is dropped.
export class Subscriptions {
  #ends: Unlisten[] = [];
  #closed = false;

  add(registration: Promise<Unlisten>): void {
    registration.then(
      (end) => {
        if (this.#closed) end();
        else this.#ends.push(end);
      },
      () => undefined
    );
  }

  close(): void {
    this.#closed = true;
    for (const end of this.#ends.splice(0)) end();
  }
}
