/// The front matter that the page reads and writes: a text that begins with
/// "---" and a line feed has one, ending at the first line feed followed by
/// "---" found from the fifth character on. "---\r\n" opens no front matter.
/// The page manages the `tags`, `pinned` and `id` lines, reads the
/// `conflict_of` line and keeps every other line as it is.

const opening = '---\n';
const closing = '\n---';

interface FrontMatter {
  /// The lines between the opening line and the closing line feed.
  lines: string[];
  /// Offset of the closing line feed.
  close: number;
  /// Offset of the body: after the closing "---" and the line breaks after it.
  bodyStart: number;
}

function splitFrontMatter(text: string): FrontMatter | null {
  if (!text.startsWith(opening)) return null;
  const close = text.indexOf(closing, opening.length);
  if (close < 0) return null;
  let bodyStart = close + closing.length;
  while (bodyStart < text.length && (text[bodyStart] === '\r' || text[bodyStart] === '\n')) bodyStart++;
  // A carriage return before the closing line feed ends the last line.
  const inner = text.slice(opening.length, close).replace(/\r$/, '');
  // An empty inner text is one empty line ("---", "", "---").
  return { lines: inner.split(/\r?\n/), close, bodyStart };
}

// Whether `key` stands anywhere in the front matter: when not, no line of
// it starts with the key. Cheaper than splitting it into lines.
function mayHoldKey(text: string, key: string): boolean {
  if (!text.startsWith(opening)) return false;
  const close = text.indexOf(closing, opening.length);
  return close >= 0 && text.lastIndexOf(key, close - key.length) >= opening.length;
}

function findLine(lines: string[], key: string): number {
  return lines.findIndex((line) => line.trim().startsWith(key));
}

function joinFrontMatter(lines: string[], text: string, close: number): string {
  return opening + lines.join('\n') + text.slice(close);
}

/// Sets the front-matter line that starts with `key` to `line`, or appends it;
/// creates a front matter in front of a text that has none.
function writeLine(text: string, key: string, line: string): string {
  const fm = splitFrontMatter(text);
  if (!fm) return `${opening}${line}\n---\n${text}`;
  const at = findLine(fm.lines, key);
  if (at >= 0) fm.lines[at] = line;
  else fm.lines.push(line);
  return joinFrontMatter(fm.lines, text, fm.close);
}

/// The text without its front matter and the line breaks after it; a text
/// without front matter unchanged.
export function noteBody(text: string): string {
  const fm = splitFrontMatter(text);
  return fm ? text.slice(fm.bodyStart) : text;
}

/// The text with its body replaced; the front matter and the line breaks after
/// it are kept. A text without front matter becomes `body` alone.
export function withNoteBody(text: string, body: string): string {
  const fm = splitFrontMatter(text);
  return fm ? text.slice(0, fm.bodyStart) + body : body;
}

/// The tags of the first front-matter line that starts with "tags:", written
/// with or without brackets, items optionally quoted. None gives [].
export function readNoteTags(text: string): string[] {
  if (!mayHoldKey(text, 'tags:')) return [];
  const fm = splitFrontMatter(text);
  if (!fm) return [];
  const at = findLine(fm.lines, 'tags:');
  if (at < 0) return [];
  let value = fm.lines[at].replace('tags:', '').trim();
  if (value.startsWith('[')) value = value.slice(1);
  if (value.endsWith(']')) value = value.slice(0, -1);
  return value
    .split(',')
    .map((piece) => piece.trim().replace(/^['"]/, '').replace(/['"]$/, ''))
    .filter((piece) => piece !== '');
}

/// The front-matter line of `tags`: "tags: [a, b]".
export function formatTagsLine(tags: readonly string[]): string {
  return `tags: [${tags.join(', ')}]`;
}

/// The text with its tags line set to `tags` (kept when the list is empty).
export function writeNoteTags(text: string, tags: readonly string[]): string {
  return writeLine(text, 'tags:', formatTagsLine(tags));
}

/// Whether the front matter's "pinned:" line says true, yes or 1.
export function readNotePinned(text: string): boolean {
  if (!mayHoldKey(text, 'pinned:')) return false;
  const fm = splitFrontMatter(text);
  if (!fm) return false;
  const at = findLine(fm.lines, 'pinned:');
  if (at < 0) return false;
  const value = fm.lines[at].replace('pinned:', '').trim().toLowerCase();
  return value === 'true' || value === 'yes' || value === '1';
}

/// The value after a front matter line starting with `key` (e.g.
/// "conflict_of:"), trimmed. Undefined when there is none or it is empty.
function readFrontMatterValue(text: string, key: string): string | undefined {
  if (!mayHoldKey(text, key)) return undefined;
  const fm = splitFrontMatter(text);
  if (!fm) return undefined;
  const at = findLine(fm.lines, key);
  if (at < 0) return undefined;
  const value = fm.lines[at].replace(key, '').trim();
  return value === '' ? undefined : value;
}

/// The id after the front matter's "conflict_of:" line: the note this one
/// is a conflict copy of. Undefined when there is none or it is empty.
export function readNoteConflictOf(text: string): string | undefined {
  return readFrontMatterValue(text, 'conflict_of:');
}

/// Where a conflict copy's text came from: the computer ("conflict_from:")
/// and when it was written ("conflict_at:"), each undefined when absent.
export function readNoteConflictOrigin(text: string): { from?: string; at?: string } {
  return { from: readFrontMatterValue(text, 'conflict_from:'), at: readFrontMatterValue(text, 'conflict_at:') };
}

/// The text pinned ("pinned: true") or unpinned (its "pinned:" line removed;
/// a text without one is returned unchanged).
export function writeNotePinned(text: string, pinned: boolean): string {
  if (pinned) return writeLine(text, 'pinned:', 'pinned: true');
  const fm = splitFrontMatter(text);
  if (!fm) return text;
  const at = findLine(fm.lines, 'pinned:');
  if (at < 0) return text;
  fm.lines.splice(at, 1);
  return joinFrontMatter(fm.lines, text, fm.close);
}

/// The text with its "id:" line set to `id`.
export function writeNoteId(text: string, id: string): string {
  return writeLine(text, 'id:', `id: ${id}`);
}
