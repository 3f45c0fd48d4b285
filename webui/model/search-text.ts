/// What the palette's search keeps of a note in place of a second copy of
/// its text: the title normalised, and a fingerprint of every piece of one,
/// two and three characters of the body lines cleaned and normalised. A
/// query with a piece the fingerprint lacks is in no line of the note; one
/// whose pieces are all there may be. Kept with the note (notes are
/// replaced whole, never changed), so it is worked out once per text.

import { noteBody } from './front-matter';
import { lineEnd } from './line-ends';
import type { PageNote } from './note';

// White space other than one space between other characters.
const spacing = /\s\s|[^\S ]|^\s|\s$/;

/// Lower case, runs of white space as one space, trimmed.
export function normalizeSearchText(text: string): string {
  // Most lines have nothing to fold.
  if (!spacing.test(text)) return text.toLowerCase();
  return text.toLowerCase().replace(/\s+/g, ' ').trim();
}

const leadingMark = /^[#*>-]/;
const inlineMarks = /[*_`~=]/;

const space = /\s/;
const wordChar = /[\p{L}\p{N}]/u;

// Runs of one mark character that may open or close a span, as the
// Markdown inline rules tell them: emphasis "*" and "_" (the latter not
// inside a word), strikethrough "~" and "~~", highlight "==".
interface MarkRun {
  char: string;
  start: number;
  length: number;
  /// Characters of the run not yet paired, from its inner side.
  left: number;
  canOpen: boolean;
}

function pairedLength(char: string, length: number): boolean {
  if (char === '~') return length <= 2;
  if (char === '=') return length === 2;
  return true;
}

/// The text without its inline marks: code spans lose their backticks and
/// keep their text as it stands, and "*", "_", "~" and "=" go only where
/// they open and close a span ("~/Documents", "snake_case" and "a == b"
/// keep theirs).
export function removeInlineMarks(text: string): string {
  const dropped = new Uint8Array(text.length);
  const open: MarkRun[] = [];
  let at = 0;
  while (at < text.length) {
    const char = text[at];
    let end = at + 1;
    while (end < text.length && text[end] === char) end++;
    const length = end - at;
    if (char === '`') {
      // A code span ends at the next run of as many backticks.
      let close = -1;
      for (let scan = text.indexOf(char, end); scan >= 0; ) {
        let runEnd = scan + 1;
        while (runEnd < text.length && text[runEnd] === char) runEnd++;
        if (runEnd - scan === length) {
          close = scan;
          break;
        }
        scan = text.indexOf(char, runEnd);
      }
      if (close >= 0) {
        dropped.fill(1, at, end);
        dropped.fill(1, close, close + length);
        at = close + length;
      } else {
        at = end;
      }
      continue;
    }
    if (char !== '*' && char !== '_' && char !== '~' && char !== '=') {
      at = end;
      continue;
    }
    const before = at > 0 ? text[at - 1] : ' ';
    const after = end < text.length ? text[end] : ' ';
    const inWord = char === '_';
    const canOpen = !space.test(after) && !(inWord && wordChar.test(before));
    const canClose = !space.test(before) && !(inWord && wordChar.test(after));
    const run: MarkRun = { char, start: at, length, left: length, canOpen };
    if (pairedLength(char, length)) {
      for (let index = open.length - 1; canClose && run.left > 0 && index >= 0; index--) {
        const opener = open[index];
        if (opener.char !== char || (char === '~' || char === '=' ? opener.length !== length : false)) continue;
        const count = Math.min(opener.left, run.left);
        dropped.fill(1, opener.start + opener.left - count, opener.start + opener.left);
        const from = run.start + run.length - run.left;
        dropped.fill(1, from, from + count);
        opener.left -= count;
        run.left -= count;
        // Runs opened inside the span can no longer close.
        open.length = opener.left > 0 ? index + 1 : index;
      }
      if (canOpen && run.left > 0) open.push(run);
    }
    at = end;
  }
  let kept = '';
  let from = 0;
  for (let index = 0; index <= text.length; index++) {
    if (index < text.length && dropped[index] === 0) continue;
    kept += text.slice(from, index);
    from = index + 1;
  }
  return kept;
}

/// A body line without its heading, task, list and quote marks and without
/// its inline marks (`removeInlineMarks`).
export function cleanSearchLine(line: string): string {
  const trimmed = line.trim();
  // Most lines start with no mark and hold none.
  if (!leadingMark.test(trimmed) && !inlineMarks.test(trimmed)) return trimmed;
  const unmarked = trimmed
    .replace(/^#{1,6}\s+/, '')
    .replace(/^[-*]\s+\[[ xX]\](?:\s+|$)/, '')
    .replace(/^[-*]\s+/, '')
    .replace(/^>\s?/, '');
  return (inlineMarks.test(unmarked) ? removeInlineMarks(unmarked) : unmarked).trim();
}

export interface NoteSearchKey {
  /// The title normalised.
  title: string;
  /// One bit per piece: about one bit per character of the body, a power
  /// of two of at least 256 and at most 65,536 bits.
  pieces: Uint32Array;
}

const mix = (hash: number) => {
  hash = Math.imul(hash ^ (hash >>> 16), 0x85ebca6b);
  return (hash ^ (hash >>> 13)) >>> 0;
};

// Calls `visit` with the hash of every piece of one, two and three
// characters of `text` from `from` to `to`; with `foldAscii`, "A" to "Z"
// count as "a" to "z".
function eachPiece(text: string, visit: (hash: number) => void, from = 0, to = text.length, foldAscii = false): void {
  let before = 0;
  let last = 0;
  for (let at = from; at < to; at++) {
    let code = text.charCodeAt(at);
    if (foldAscii && code >= 65 && code <= 90) code += 32;
    visit(mix(code));
    if (at >= from + 1) visit(mix(Math.imul(last, 0x10001) + code + 0x1000000));
    if (at >= from + 2) visit(mix(Math.imul(Math.imul(before, 0x9e3779b1) ^ last, 0x10001) + code));
    before = last;
    last = code;
  }
}

// The first character of a line's text that cleaning or normalising would
// change, but for the case of "A" to "Z": one beyond printable ASCII, a
// space before another, or an inline mark. Every match is one character.
const changedInLine = new RegExp(String.raw`[^ -~]| (?= )|${inlineMarks.source}`, 'g');

// Whether the line of `text` from `from` to `to` is ASCII that cleaning and
// normalising leave as it is but for the case of "A" to "Z".
function isPlainAsciiLine(text: string, from: number, to: number): boolean {
  if (from === to) return true;
  if (text.charCodeAt(from) === 32 || text.charCodeAt(to - 1) === 32 || leadingMark.test(text[from])) return false;
  changedInLine.lastIndex = from;
  return !changedInLine.test(text) || changedInLine.lastIndex > to;
}

const searchKeys = new WeakMap<PageNote, NoteSearchKey>();

/// The note's search key, worked out on first use. Plain ASCII lines, most
/// of a note, are read in place without a copy.
export function noteSearchKey(note: PageNote): NoteSearchKey {
  let key = searchKeys.get(note);
  if (key === undefined) {
    const body = noteBody(note.content);
    let bits = 256;
    while (bits < body.length && bits < 65536) bits *= 2;
    const pieces = new Uint32Array(bits / 32);
    const add = (hash: number) => {
      const bit = hash & (bits - 1);
      pieces[bit >>> 5] |= 1 << (bit & 31);
    };
    for (let from = 0; from <= body.length; ) {
      const end = lineEnd(body, from);
      const to = end > from && body.charCodeAt(end - 1) === 13 ? end - 1 : end;
      if (isPlainAsciiLine(body, from, to)) eachPiece(body, add, from, to, true);
      else eachPiece(normalizeSearchText(cleanSearchLine(body.slice(from, to))), add);
      from = end + 1;
    }
    key = { title: normalizeSearchText(note.title), pieces };
    searchKeys.set(note, key);
  }
  return key;
}

/// The hashes of the pieces of a normalised query, for `mayHaveLine`.
export function queryPieces(normalized: string): Uint32Array {
  const hashes = new Set<number>();
  eachPiece(normalized, (hash) => hashes.add(hash));
  return Uint32Array.from(hashes);
}

/// Whether a body line of the note may hold the query whose `queryPieces`
/// are given: false only when no line, cleaned and normalised, holds it.
export function mayHaveLine(key: NoteSearchKey, query: Uint32Array): boolean {
  const { pieces } = key;
  const mask = pieces.length * 32 - 1;
  for (const hash of query) {
    const bit = hash & mask;
    if ((pieces[bit >>> 5] & (1 << (bit & 31))) === 0) return false;
  }
  return true;
}
