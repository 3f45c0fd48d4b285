/// The page's note and the conversion of the records that native commands
/// answer into it.

import { readNoteConflictOf, readNotePinned, readNoteTags } from './front-matter';
import { deriveNoteExcerpt, deriveNoteTitle, noExcerpt } from './text';

/// One note as the native side answers it; "updatedAt" is a string of
/// decimal milliseconds.
export interface NoteRecord {
  id: string;
  title: string;
  excerpt: string;
  updatedAt: string;
  tags: string[];
  content: string;
}

/// The page's note. Replaced as a whole, never changed in place.
export interface PageNote {
  id: string;
  /// Never empty.
  title: string;
  /// Never empty.
  excerpt: string;
  /// Milliseconds since the Unix epoch.
  updatedAt: number;
  /// As written in the note's "tags:" line.
  tags: string[];
  /// The whole text, front matter included.
  content: string;
  /// True when the front matter says so.
  pinned: boolean;
  /// The id of the note this one is a conflict copy of, from the front
  /// matter's `conflict_of`; absent for every other note.
  conflictOf?: string;
}

/// The note rebuilt from a new text: title, excerpt and tags derived again,
/// updated now, the pinned flag kept.
export function rebuiltNote(note: PageNote, text: string): PageNote {
  return {
    ...note,
    content: text,
    title: deriveNoteTitle(text, note.id),
    excerpt: deriveNoteExcerpt(text),
    updatedAt: Date.now(),
    tags: readNoteTags(text)
  };
}

/// A saved version as the native side answers it.
export interface VersionSummaryRecord {
  id: string;
  savedAt: string;
  title: string;
  excerpt: string;
  wordCount: number;
}

/// A saved version with its text, as the native side answers it.
export interface VersionDetailRecord extends VersionSummaryRecord {
  content: string;
}

/// A saved version on the page: times and counts are numbers.
export interface VersionSummary {
  id: string;
  savedAt: number;
  title: string;
  excerpt: string;
  wordCount: number;
}

/// A saved version with its text, on the page.
export interface VersionDetail extends VersionSummary {
  content: string;
}

/// Anything `normalizeNote` accepts: a native record or a page-built note.
export type NoteLike = { readonly [K in keyof PageNote]?: unknown };

/// Milliseconds from a number or from the leading base-10 digits of a text;
/// the current time when that gives no finite number.
export function toMilliseconds(value: unknown): number {
  const ms = typeof value === 'number' ? value : Number.parseInt(String(value), 10);
  return Number.isFinite(ms) ? ms : Date.now();
}

/// A `PageNote` from a native record or page-built note: every field kept,
/// with the time as a number and an empty title, excerpt or tag list (and a
/// missing pinned flag or conflict mark) derived from the content.
export function normalizeNote(record: NoteLike): PageNote {
  const content = typeof record.content === 'string' ? record.content : '';
  const id = typeof record.id === 'string' ? record.id : '';
  return {
    ...record,
    id,
    content,
    updatedAt: toMilliseconds(record.updatedAt),
    title: typeof record.title === 'string' && record.title !== '' ? record.title : deriveNoteTitle(content, id),
    excerpt: typeof record.excerpt === 'string' && record.excerpt !== '' ? record.excerpt : deriveNoteExcerpt(content),
    tags: Array.isArray(record.tags) && record.tags.length > 0 ? record.tags : readNoteTags(content),
    pinned: typeof record.pinned === 'boolean' ? record.pinned : readNotePinned(content),
    conflictOf: typeof record.conflictOf === 'string' ? record.conflictOf : readNoteConflictOf(content)
  };
}

type SummaryLike = Partial<Omit<VersionSummary, 'savedAt' | 'wordCount'>> & {
  savedAt?: unknown;
  wordCount?: unknown;
  [key: string]: unknown;
};

/// A version summary with numeric `savedAt` and `wordCount` (0 when not a
/// finite number) and "No additional text" for an empty excerpt.
export function normalizeVersionSummary(summary: SummaryLike): VersionSummary {
  const words = Number(summary.wordCount);
  return {
    ...summary,
    id: String(summary.id ?? ''),
    title: String(summary.title ?? ''),
    savedAt: toMilliseconds(summary.savedAt),
    excerpt: summary.excerpt ? summary.excerpt : noExcerpt,
    wordCount: Number.isFinite(words) ? words : 0
  };
}

/// `normalizeVersionSummary` of a detail; the content is kept.
export function normalizeVersionDetail(detail: SummaryLike & { content?: unknown }): VersionDetail {
  const summary = normalizeVersionSummary(detail);
  return { ...summary, content: typeof detail.content === 'string' ? detail.content : '' };
}
