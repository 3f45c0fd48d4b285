/// How a conflict copy is told from its note wherever notes are shown: a
/// short mark, and the title of the note it is a copy of when that note is
/// known, with the computer and time its text came from when the copy says.

import { readNoteConflictOrigin } from './front-matter';
import type { PageNote } from './note';

/// The mark of a conflict copy.
export const conflictCopyMark = 'Conflict copy';

export interface ConflictCopyLabel {
  /// The note's id it is a copy of.
  originalId: string;
  /// The original's title; undefined when no list holds it.
  originalTitle?: string;
  /// "laptop, 2026-12-18 09:30" from the copy's `conflict_from` and
  /// `conflict_at`; undefined when it names neither.
  origin?: string;
  /// "Conflict copy of Plans", or "Conflict copy" without the original.
  text: string;
  /// The text, then " · " and the origin when known.
  withOrigin: string;
}

// "2026-12-18T09:30:12" shown to the minute; any other text as it is.
function shortTime(at: string): string {
  const match = /^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2})/.exec(at);
  return match ? `${match[1]} ${match[2]}` : at;
}

function conflictOrigin(note: PageNote): string | undefined {
  const { from, at } = readNoteConflictOrigin(note.content);
  const parts = [from, at === undefined ? undefined : shortTime(at)].filter((part) => part !== undefined);
  return parts.length === 0 ? undefined : parts.join(', ');
}

/// The label of a conflict copy; undefined for every other note.
export function conflictCopyLabel(note: PageNote, findNote: (id: string) => PageNote | undefined): ConflictCopyLabel | undefined {
  const originalId = note.conflictOf;
  if (originalId === undefined) return undefined;
  const originalTitle = originalId === note.id ? undefined : findNote(originalId)?.title;
  const origin = conflictOrigin(note);
  const mark = originalTitle === undefined ? conflictCopyMark : `${conflictCopyMark} of ${originalTitle}`;
  return { originalId, originalTitle, origin, text: mark, withOrigin: origin === undefined ? mark : `${mark} · ${origin}` };
}
