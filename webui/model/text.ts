/// The page's own title, excerpt and word-count rules. They follow every
/// keystroke; the native side derives its own whenever it stores a note.

import { noteBody } from './front-matter';
import { lineEnd } from './line-ends';

/// Excerpt of a note without a line that qualifies.
export const noExcerpt = 'No additional text';

/// Title of a note without a usable first line or id.
export const untitled = 'Untitled';

/// Each "-" or "_" separated piece with its first character upper-cased,
/// joined with spaces: "quiet-place" gives "Quiet Place".
export function titleFromId(id: string): string {
  return id
    .split(/[-_]/)
    .filter((piece) => piece !== '')
    .map((piece) => piece.charAt(0).toUpperCase() + piece.slice(1))
    .join(' ');
}

const trimWhiteSpace = (text: string) => text.replace(/^\p{White_Space}+|\p{White_Space}+$/gu, '');

/// A line as a title, by the one rule the native side shares (the cases in
/// title-cases.json): trimmed; a leading "#" run and the white space after
/// it removed; the leading run of spaces, "-", "*" and ">" removed; every
/// backtick removed; a run of "*" or "_" removed where it opens or closes
/// emphasis (at either end, or with white space on one side only), so that
/// "snake_case" and "2 * 3" keep theirs; trimmed.
export function cleanTitleLine(line: string): string {
  let title = trimWhiteSpace(line);
  if (title.startsWith('#')) title = title.replace(/^#+\p{White_Space}*/u, '');
  title = trimWhiteSpace(title.replace(/^[-*> ]+/, '')).replace(/`/g, '');
  title = title.replace(/[*_]+/g, (run: string, at: number, text: string) => {
    const before = text[at - 1];
    const after = text[at + run.length];
    if (before === undefined || after === undefined) return '';
    return /\p{White_Space}/u.test(before) !== /\p{White_Space}/u.test(after) ? '' : run;
  });
  return trimWhiteSpace(title);
}

/// The title from the body's first line, else from the id, else "Untitled".
export function deriveNoteTitle(text: string, id: string): string {
  const body = noteBody(text);
  const end = body.indexOf('\n');
  const first = end < 0 ? body : body.slice(0, end).replace(/\r$/, '');
  return cleanTitleLine(first) || titleFromId(id) || untitled;
}

const skippedStarts = ['#', '---', 'tags:', 'pinned:', 'id:'];

/// The first body line that is no heading, rule or key line, without list and
/// quote marks and backticks; "No additional text" when there is none.
export function deriveNoteExcerpt(text: string): string {
  const body = noteBody(text);
  // Lines are cut out one at a time: the excerpt is mostly in the first few.
  for (let from = 0; from <= body.length; ) {
    const end = lineEnd(body, from);
    const line = body.slice(from, end).trim();
    from = end + 1;
    if (line === '' || skippedStarts.some((start) => line.startsWith(start))) continue;
    return line.replace(/^[-*> ]+/, '').replace(/`/g, '').trim() || noExcerpt;
  }
  return noExcerpt;
}

/// Counts words across pieces of one text: a run of code units above 32 that
/// continues from one piece into the next counts once.
class WordCounter {
  count = 0;
  #inWord = false;

  add(piece: string): void {
    for (let i = 0; i < piece.length; i++) {
      const inWord = piece.charCodeAt(i) > 32;
      if (inWord && !this.#inWord) this.count++;
      this.#inWord = inWord;
    }
  }
}

/// The number of maximal runs of UTF-16 code units above 32 (every code unit
/// from 0 to 32 separates words; a no-break space does not).
export function countWords(text: string): number {
  const counter = new WordCounter();
  counter.add(text);
  return counter.count;
}

/// A document read piece by piece, as an editor `Text` is.
export interface PiecewiseText {
  iter(): Iterator<string>;
}

/// `countWords` over an editor document, without joining it into one string.
export function countDocWords(doc: PiecewiseText): number {
  const counter = new WordCounter();
  const pieces = doc.iter();
  for (let next = pieces.next(); !next.done; next = pieces.next()) counter.add(next.value);
  return counter.count;
}

/// Words and characters (UTF-16 code units) of a text.
export interface TextStats {
  words: number;
  characters: number;
}

/// The word and character counts of `text`; the page passes a note's body.
export function textStats(text: string): TextStats {
  return { words: countWords(text), characters: text.length };
}
