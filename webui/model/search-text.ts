/// What the palette's search keeps of a note in place of a second copy of
/// its text: the title normalised, and a fingerprint of every piece of one,
/// two and three characters of the body lines cleaned and normalised. A
/// query with a piece the fingerprint lacks is in no line of the note; one
/// whose pieces are all there may be. Kept with the note (notes are
/// replaced whole, never changed), so it is worked out once per text.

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

export interface NoteSearchKey {
  /// The title normalised.
  title: string;
  /// One bit per piece, 2,048 bits.
  pieces: Uint32Array;
}

const pieceWords = 64;

// The bit of the piece of `length` characters of `text` ending at `end`.
function pieceBit(text: string, end: number, length: number): number {
  let hash = length;
  for (let at = end - length + 1; at <= end; at++) hash = Math.imul(hash ^ text.charCodeAt(at), 0x9e3779b1);
  return (hash ^ (hash >>> 15)) & (pieceWords * 32 - 1);
}

function addPieces(pieces: Uint32Array, text: string): void {
  for (let end = 0; end < text.length; end++) {
    for (let length = 1; length <= 3 && length <= end + 1; length++) {
      const bit = pieceBit(text, end, length);
      pieces[bit >>> 5] |= 1 << (bit & 31);
    }
  }
}

const searchKeys = new WeakMap<PageNote, NoteSearchKey>();

/// The note's search key, worked out on first use.
export function noteSearchKey(note: PageNote): NoteSearchKey {
  let key = searchKeys.get(note);
  if (key === undefined) {
    const pieces = new Uint32Array(pieceWords);
    for (const line of noteBody(note.content).split('\n')) {
      addPieces(pieces, normalizeSearchText(cleanSearchLine(line.endsWith('\r') ? line.slice(0, -1) : line)));
    }
    key = { title: normalizeSearchText(note.title), pieces };
    searchKeys.set(note, key);
  }
  return key;
}

/// The pieces of a normalised query, as pairs of a word's index and its
/// bits, for `mayHaveLine`.
export function queryPieces(normalized: string): Uint32Array {
  const pieces = new Uint32Array(pieceWords);
  addPieces(pieces, normalized);
  const pairs: number[] = [];
  pieces.forEach((bits, word) => bits !== 0 && pairs.push(word, bits));
  return Uint32Array.from(pairs);
}

/// Whether a body line of the note may hold the query whose `queryPieces`
/// are given: false only when no line, cleaned and normalised, holds it.
export function mayHaveLine(key: NoteSearchKey, query: Uint32Array): boolean {
  const { pieces } = key;
  for (let at = 0; at < query.length; at += 2) if ((query[at + 1] & ~pieces[query[at]]) !== 0) return false;
  return true;
}
