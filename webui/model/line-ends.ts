/// Line ends of note texts. The editor holds its text with line feeds only;
/// a note written by another program may end its lines with CR LF (or CR),
/// and keeps them when the page saves it.

import { noteBody } from './front-matter';

/// The text with every CR LF and lone CR turned into a line feed.
export function withLineFeeds(text: string): string {
  return text.replace(/\r\n?/g, '\n');
}

/// The body of a note text as the editor holds it (line feeds only).
export function editedBody(text: string): string {
  return withLineFeeds(noteBody(text));
}

/// An editor body (line feeds only) written with the line ends of `stored`:
/// CR LF when every line end of `stored` is CR LF, else as it is.
export function inLineEndsOf(body: string, stored: string): string {
  const crlf = stored.includes('\r\n') && !/(^|[^\r])\n/.test(stored);
  return crlf ? body.replace(/\n/g, '\r\n') : body;
}
