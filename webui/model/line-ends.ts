/// Line ends of note texts. The editor holds its text with line feeds only;
/// a note file may end its lines with CR LF. The store owns the file and
/// decides: it writes a body back in CR LF when more of the stored body's
/// line ends are CR LF than bare LF (store/note/line_ends.cc). The page puts
/// edited bodies into the text it last got from the store by that same rule,
/// so that what it holds is what the store writes, and compares texts with
/// their line ends normalised.

import { noteBody, withNoteBody } from './front-matter';

/// Where the line that starts at `from` ends: at its line feed, or at the end
/// of `text`. A loop goes on from one past it, while that is not past the end.
export function lineEnd(text: string, from: number): number {
  const found = text.indexOf('\n', from);
  return found === -1 ? text.length : found;
}

/// The text with every CR LF and lone CR turned into a line feed.
export function withLineFeeds(text: string): string {
  return text.replace(/\r\n?/g, '\n');
}

/// The body of a note text as the editor holds it (line feeds only).
export function editedBody(text: string): string {
  return withLineFeeds(noteBody(text));
}

/// True when more of the body's line ends are CR LF than bare LF: the body
/// is stored with CR LF line ends.
export function hasCrlfLineEnds(body: string): boolean {
  let crlf = 0;
  let lf = 0;
  for (let at = body.indexOf('\n'); at >= 0; at = body.indexOf('\n', at + 1)) {
    if (at > 0 && body.charCodeAt(at - 1) === 13) crlf++;
    else lf++;
  }
  return crlf > lf;
}

/// Puts edited bodies into notes in their stored line ends. The answer is
/// kept per note text, so that a keystroke into the text the last one made
/// does not scan the whole note again.
export class StoredLineEnds {
  #known = new Map<string, { text: string; crlf: boolean }>();

  /// `stored` (the note's text) with `body` (line feeds only) as its body,
  /// in the line ends the store keeps for `stored`.
  withBody(id: string, stored: string, body: string): string {
    const known = this.#known.get(id);
    const crlf = known !== undefined && known.text === stored ? known.crlf : hasCrlfLineEnds(noteBody(stored));
    const text = withNoteBody(stored, crlf ? body.replace(/\n/g, '\r\n') : body);
    this.#known.set(id, { text, crlf });
    return text;
  }
}
