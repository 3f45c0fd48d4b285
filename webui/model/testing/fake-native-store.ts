/// An in-memory notes folder behind a `FakeBridge`, for page tests. It keeps
/// the save rules of the native store: the id in the text wins, files are
/// named after the title and made unique with a counter, a save that meets
/// an outside change merges three ways against the sync-base copy, and a
/// conflict writes the incoming text as a "(conflict)" copy with a new id
/// while the note keeps the text on disk. The merge is a plain line diff3.
/// Times come from `Date.now()`, so fake timers move them.

import type { FakeBridge } from '$bridge/fake';
import { cleanTitleLine, deriveNoteExcerpt, deriveNoteTitle } from '../text';
import { noteBody, readNoteTags } from '../front-matter';
import { newNoteId } from '../ids';
import type { NoteRecord } from '../note';
import { nativeEvents } from '../native-bridge';

/// One note file.
export interface FakeFile {
  /// File name without ".md".
  stem: string;
  text: string;
  /// Modification time (or, for moved notes, the time of the move).
  mtime: number;
}

type Folder = 'notes' | 'archived' | 'deleted';

function frontMatterLines(text: string): { lines: string[]; close: number } | null {
  if (!text.startsWith('---\n')) return null;
  const close = text.indexOf('\n---', 4);
  if (close < 0) return null;
  const inner = text.slice(4, close);
  return { lines: inner === '' ? [] : inner.split('\n'), close };
}

/// The id of the text's front matter; null when it has none.
export function frontMatterId(text: string): string | null {
  const fm = frontMatterLines(text);
  const line = fm?.lines.find((each) => each.trim().startsWith('id:'));
  const id = line?.trim().slice(3).trim();
  return id ? id : null;
}

function ensureId(text: string, id: string): string {
  if (frontMatterId(text) !== null) return text;
  const fm = frontMatterLines(text);
  if (!fm) return `---\nid: ${id}\n---\n${text}`;
  return `---\nid: ${id}\n${text.slice(4)}`;
}

function sanitizeStem(text: string): string | null {
  const stem = text
    .replace(/[\u0000-\u001f\u007f"*/:<>?\\|]/g, '')
    .replace(/\s+/g, ' ')
    .replace(/^[. ]+|[. ]+$/g, '')
    .slice(0, 120);
  return stem === '' ? null : stem;
}

function titleStem(text: string): string | null {
  const body = noteBody(text);
  const end = body.indexOf('\n');
  return sanitizeStem(cleanTitleLine(end < 0 ? body : body.slice(0, end)));
}

// Changed stretches of `other` against `base`: base lines [start, end) became `lines`.
interface Hunk {
  start: number;
  end: number;
  lines: string[];
}

function hunks(base: string[], other: string[]): Hunk[] {
  const n = base.length;
  const m = other.length;
  const table = Array.from({ length: n + 1 }, () => new Array<number>(m + 1).fill(0));
  for (let i = n - 1; i >= 0; i--)
    for (let j = m - 1; j >= 0; j--)
      table[i][j] = base[i] === other[j] ? table[i + 1][j + 1] + 1 : Math.max(table[i + 1][j], table[i][j + 1]);
  const result: Hunk[] = [];
  let i = 0;
  let j = 0;
  let open: Hunk | null = null;
  while (i < n || j < m) {
    if (i < n && j < m && base[i] === other[j]) {
      if (open) result.push(open);
      open = null;
      i++;
      j++;
    } else if (j < m && (i === n || table[i][j + 1] >= table[i + 1][j])) {
      open ??= { start: i, end: i, lines: [] };
      open.lines.push(other[j++]);
    } else {
      open ??= { start: i, end: i, lines: [] };
      open.end = ++i;
    }
  }
  if (open) result.push(open);
  return result;
}

function applyHunks(base: string[], from: number, to: number, changes: Hunk[]): string[] {
  const out: string[] = [];
  let at = from;
  for (const hunk of changes) {
    out.push(...base.slice(at, hunk.start), ...hunk.lines);
    at = hunk.end;
  }
  out.push(...base.slice(at, to));
  return out;
}

/// A line-based three-way merge; null when both sides changed the same or
/// touching lines differently.
export function mergeThreeWay(ancestor: string, ours: string, theirs: string): string | null {
  const base = ancestor.split('\n');
  const all = [
    ...hunks(base, ours.split('\n')).map((hunk) => ({ ...hunk, side: 0 })),
    ...hunks(base, theirs.split('\n')).map((hunk) => ({ ...hunk, side: 1 }))
  ].sort((a, b) => a.start - b.start || a.end - b.end);
  const out: string[] = [];
  let at = 0;
  let k = 0;
  while (k < all.length) {
    const group = [all[k++]];
    let from = group[0].start;
    let to = group[0].end;
    while (k < all.length && all[k].start <= to) {
      to = Math.max(to, all[k].end);
      group.push(all[k++]);
    }
    from = Math.min(...group.map((hunk) => hunk.start));
    out.push(...base.slice(at, from));
    const sides = [0, 1].map((side) => applyHunks(base, from, to, group.filter((hunk) => hunk.side === side)));
    const touched = new Set(group.map((hunk) => hunk.side));
    if (touched.size === 2 && sides[0].join('\n') !== sides[1].join('\n')) return null;
    out.push(...(touched.has(0) ? sides[0] : sides[1]));
    at = to;
  }
  out.push(...base.slice(at));
  return out.join('\n');
}

export class FakeNativeStore {
  readonly #folders: Record<Folder, Map<string, FakeFile>> = {
    notes: new Map(),
    archived: new Map(),
    deleted: new Map()
  };
  readonly #syncBase = new Map<string, string>();
  #tagCustomization = '{}';
  #bridge: FakeBridge | undefined;

  /// Puts a note file into a folder as another program would (no event).
  /// Answers the file.
  seed(stem: string, text: string, options: { mtime?: number; folder?: Folder; syncBase?: boolean } = {}): FakeFile {
    const file = { stem, text, mtime: options.mtime ?? Date.now() };
    this.#folders[options.folder ?? 'notes'].set(stem, file);
    const id = frontMatterId(text);
    if (options.syncBase !== false && id && (options.folder ?? 'notes') === 'notes') this.#syncBase.set(id, text);
    return file;
  }

  /// The files of a folder, sorted by name.
  files(folder: Folder = 'notes'): FakeFile[] {
    return [...this.#folders[folder].values()].sort((a, b) => (a.stem < b.stem ? -1 : a.stem > b.stem ? 1 : 0));
  }

  /// The file of a note id in a folder.
  file(id: string, folder: Folder = 'notes'): FakeFile | undefined {
    return this.files(folder).find((file) => (frontMatterId(file.text) ?? file.stem) === id);
  }

  /// The text on disk of a live note.
  text(id: string): string | undefined {
    return this.file(id)?.text;
  }

  syncBase(id: string): string | undefined {
    return this.#syncBase.get(id);
  }

  get tagCustomization(): string {
    return this.#tagCustomization;
  }

  set tagCustomization(text: string) {
    this.#tagCustomization = text;
  }

  record(file: FakeFile): NoteRecord {
    const id = frontMatterId(file.text) ?? file.stem;
    return {
      id,
      title: deriveNoteTitle(file.text, id),
      excerpt: deriveNoteExcerpt(file.text),
      updatedAt: String(file.mtime),
      tags: readNoteTags(file.text),
      content: file.text
    };
  }

  /// Another program writes the note's file (or a new one) and the watcher
  /// announces it. Answers the record.
  writeOutside(id: string, text: string): NoteRecord {
    const existing = this.file(id);
    const file = existing ?? { stem: titleStem(text) ?? id, text, mtime: 0 };
    file.text = text;
    file.mtime = Date.now();
    this.#folders.notes.set(file.stem, file);
    const record = this.record(file);
    this.#bridge?.emit(nativeEvents.noteChanged, record);
    return record;
  }

  /// Another program removes the note's file and the watcher announces it.
  removeOutside(id: string): void {
    const file = this.file(id);
    if (!file) return;
    this.#folders.notes.delete(file.stem);
    this.#syncBase.delete(file.stem);
    this.#bridge?.emit(nativeEvents.noteRemoved, file.stem);
  }

  /// Answers the note commands of `bridge` from this folder.
  install(bridge: FakeBridge): this {
    this.#bridge = bridge;
    const id = (args: Record<string, unknown>) => String(args.id ?? '');
    const content = (args: Record<string, unknown>) => String(args.content ?? '');
    bridge
      .answer('initialize_notes_store', () => this.#snapshot())
      .answer('reconcile_notes', () => this.files().map((file) => this.record(file)))
      .answer('read_note', (args) => {
        const file = this.file(id(args));
        return file ? this.record(file) : null;
      })
      .answer('write_note_file', (args) => this.#save(id(args), content(args), false))
      .answer('write_note_preserve_mtime', (args) => this.#save(id(args), content(args), true))
      .answer('set_sync_base', (args) => {
        const key = sanitizeStem(id(args));
        if (!key) throw 'Invalid note id';
        this.#syncBase.set(key, content(args));
        return null;
      })
      .answer('archive_note_file', (args) => this.#move(id(args), 'notes', 'archived'))
      .answer('delete_note_file', (args) => this.#move(id(args), 'notes', 'deleted'))
      .answer('restore_archived_note', (args) => this.#restore(id(args), 'archived'))
      .answer('restore_deleted_note', (args) => this.#restore(id(args), 'deleted'))
      .answer('read_tag_customization', () => this.#tagCustomization)
      .answer('write_tag_customization', (args) => {
        this.#tagCustomization = content(args);
        return null;
      });
    return this;
  }

  #snapshot() {
    const sorted = (folder: Folder) =>
      this.files(folder)
        .map((file) => this.record(file))
        .sort((a, b) => Number(b.updatedAt) - Number(a.updatedAt));
    return {
      path: '/home/user/Documents/Solvane',
      notes: sorted('notes'),
      archivedNotes: sorted('archived'),
      recentlyDeletedNotes: sorted('deleted'),
      icloudPlaceholders: 0
    };
  }

  #freeStem(stem: string, current: string | null): string {
    const taken = (name: string) => name !== current && this.#folders.notes.has(name);
    if (!taken(stem)) return stem;
    for (let n = 2; ; n++) if (!taken(`${stem} ${n}`)) return `${stem} ${n}`;
  }

  #save(idArgument: string, incoming: string, keepTime: boolean): NoteRecord {
    const text = idArgument.trim() === '' && frontMatterId(incoming) === null ? null : ensureId(incoming, idArgument);
    const id = text === null ? null : frontMatterId(text);
    if (text === null || id === null) throw 'Could not write note file: Invalid note id';
    const old = this.file(id);
    const base = this.#syncBase.get(id);
    let final = text;
    if (base !== undefined && old && old.text !== base && old.text !== text) {
      const merged = mergeThreeWay(base, text, old.text);
      if (merged !== null) final = merged;
      else {
        this.#conflictCopy(text, id);
        final = old.text;
      }
    }
    final = ensureId(final, id);
    const stem = this.#freeStem(titleStem(final) ?? old?.stem ?? id, old?.stem ?? null);
    if (old && old.stem !== stem) this.#folders.notes.delete(old.stem);
    const file = { stem, text: final, mtime: keepTime && old ? old.mtime : Date.now() };
    this.#folders.notes.set(stem, file);
    this.#syncBase.set(id, final);
    return this.record(file);
  }

  #conflictCopy(text: string, of: string): void {
    const copyId = newNoteId();
    const fm = frontMatterLines(text);
    const lead = `id: ${copyId}\nconflict_of: ${of}`;
    const copy = fm
      ? `---\n${[lead, ...fm.lines.filter((line) => !line.trim().startsWith('id:'))].join('\n')}${text.slice(fm.close)}`
      : `---\n${lead}\n---\n${text}`;
    const stem = this.#freeStem(`${titleStem(copy) ?? 'Untitled'} (conflict)`, null);
    this.#folders.notes.set(stem, { stem, text: copy, mtime: Date.now() });
    this.#syncBase.set(copyId, copy);
  }

  #move(id: string, from: Folder, to: Folder): { moved: boolean; note: NoteRecord | null } {
    const file = this.file(id, from);
    if (!file) return { moved: false, note: null };
    this.#folders[from].delete(file.stem);
    const moved = { ...file, mtime: Date.now() };
    this.#folders[to].set(moved.stem, moved);
    return { moved: true, note: this.record(moved) };
  }

  #restore(id: string, from: Folder): NoteRecord {
    const file = this.file(id, from);
    if (!file) throw 'Could not restore note: not found';
    this.#folders[from].delete(file.stem);
    const stem = this.#freeStem(file.stem, null);
    const restored = { stem, text: file.text, mtime: Date.now() };
    this.#folders.notes.set(stem, restored);
    return this.record(restored);
  }
}
