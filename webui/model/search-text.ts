/// The text that the palette's line search reads from a note: every body
/// line cleaned of its marks and normalised, kept with the note (notes are
/// replaced whole, never changed), so that it is worked out once per text.

import { noteBody } from './front-matter';
import type { PageNote } from './note';

/// Lower case, runs of white space as one space, trimmed.
export function normalizeSearchText(text: string): string {
  return text.toLowerCase().replace(/\s+/g, ' ').trim();
}

/// A body line without its heading, task, list and quote marks and without
/// the inline marks "*", "_", "`", "~" and "=".
export function cleanSearchLine(line: string): string {
  return line
    .trim()
    .replace(/^#{1,6}\s+/, '')
    .replace(/^[-*]\s+\[[ xX]\](?:\s+|$)/, '')
    .replace(/^[-*]\s+/, '')
    .replace(/^>\s?/, '')
    .replace(/[*_`~=]/g, '')
    .trim();
}

const searchTexts = new WeakMap<PageNote, string>();

/// Every body line of the note cleaned and normalised as the line search
/// sees it, one per line: a note whose text lacks a query has no line match.
export function noteSearchText(note: PageNote): string {
  let text = searchTexts.get(note);
  if (text === undefined) {
    text = noteBody(note.content)
      .split('\n')
      .map((line) => normalizeSearchText(cleanSearchLine(line.endsWith('\r') ? line.slice(0, -1) : line)))
      .join('\n');
    searchTexts.set(note, text);
  }
  return text;
}
