/// How a conflict copy is told from its note wherever notes are shown: a
/// short mark, and the title of the note it is a copy of when that note is
/// known.

import type { PageNote } from './note';

/// The mark of a conflict copy.
export const conflictCopyMark = 'Conflict copy';

export interface ConflictCopyLabel {
  /// The note's id it is a copy of.
  originalId: string;
  /// The original's title; undefined when no list holds it.
  originalTitle?: string;
  /// "Conflict copy of Plans", or "Conflict copy" without the original.
  text: string;
}

/// The label of a conflict copy; undefined for every other note.
export function conflictCopyLabel(note: PageNote, findNote: (id: string) => PageNote | undefined): ConflictCopyLabel | undefined {
  const originalId = note.conflictOf;
  if (originalId === undefined) return undefined;
  const originalTitle = originalId === note.id ? undefined : findNote(originalId)?.title;
  return {
    originalId,
    originalTitle,
    text: originalTitle === undefined ? conflictCopyMark : `${conflictCopyMark} of ${originalTitle}`
  };
}
