/// The command palette's search: one query over the live notes (titles and
/// body lines), the tags and the palette commands, answered as result
/// sections. Everything here is pure.

import { platformNames, type PlatformNames } from '$editor';
import {
  cleanSearchLine,
  mayHaveLine,
  noteBody,
  noteMatchesFilter,
  noteSearchKey,
  normalizeSearchText,
  queryPieces,
  tagFilter,
  type PageNote,
  type TagSuggestion
} from '$model';

export { cleanSearchLine, normalizeSearchText };

/// A command of the palette. `shortcut` is the palette style of
/// `formatShortcut` ("Ctrl Shift S").
export interface PaletteCommand {
  id: string;
  title: string;
  subtitle?: string;
  shortcut?: string;
  disabled?: boolean;
  run: () => unknown;
}

/// A piece of a shown text; `matched` pieces are highlighted.
export interface TextPart {
  text: string;
  matched: boolean;
}

/// One matching line of a note body.
export interface LineMatch {
  /// Note id, ":", zero-based line index.
  id: string;
  /// One-based.
  lineNumber: number;
  /// "H1" to "H6", "todo", "list", "quote" or "P".
  marker: string;
  /// Body offsets of the matched text in the raw line.
  from: number;
  to: number;
  /// The snippet, split into highlighted and plain pieces.
  parts: TextPart[];
}

export interface CommandResult {
  type: 'command';
  id: string;
  title: string;
  subtitle: string;
  command: PaletteCommand;
  shortcut?: string;
}

export interface RecentResult {
  type: 'recent';
  id: string;
  title: string;
  subtitle: string;
  note: PageNote;
  /// The first three tags, each "#" + tag.
  tags: string[];
}

export interface TitleResult {
  type: 'title';
  id: string;
  title: string;
  titleParts: TextPart[];
  /// The first three tags, each "#" + tag.
  subtitle: string;
  note: PageNote;
}

export interface BodyLineResult {
  type: 'body-line';
  id: string;
  title: string;
  note: PageNote;
  tags: string[];
  match: LineMatch;
  matchCount: number;
  hiddenMatchCount: number;
}

export interface TagResult {
  type: 'tag';
  id: string;
  title: string;
  titleParts: TextPart[];
  subtitle: string;
  tag: TagSuggestion;
  noteCount: number;
}

export type PaletteResult = CommandResult | RecentResult | TitleResult | BodyLineResult | TagResult;

/// One note's card in the "Notes" section.
export interface BodyGroup {
  note: PageNote;
  /// Present when the title matched.
  titleResult?: TitleResult;
  /// The first four line matches.
  lines: BodyLineResult[];
  matchCount: number;
  hiddenMatchCount: number;
}

export interface PaletteSection {
  id: string;
  title: string;
  detail?: string;
  results: PaletteResult[];
  /// The "Notes" section only.
  bodyGroups?: BodyGroup[];
}

const maxCommands = 8;
const idleCommands = 7;
const recentNotes = 5;
const maxTags = 8;
const maxNotes = 8;
const shownLines = 4;
const snippetBefore = 36;
const snippetAfter = 84;

/// Whether `text` contains the query, both normalised; an empty query is
/// contained by nothing.
export function containsQuery(text: string, query: string): boolean {
  const needle = normalizeSearchText(query);
  return needle !== '' && normalizeSearchText(text).includes(needle);
}

/// The query's words, escaped, joined by runs of white space, in one
/// capturing group; null for a query without words.
export function queryPattern(query: string): RegExp | null {
  const normalized = normalizeSearchText(query);
  if (normalized === '') return null;
  const words = normalized.split(' ').map((word) => word.replace(/[.*+?^${}()|[\]\\]/g, '\\$&'));
  return new RegExp(`(${words.join('\\s+')})`, 'gi');
}

/// The text split at every match of the query, empty pieces dropped; a piece
/// is matched when it contains the query.
export function highlightParts(text: string, query: string): TextPart[] {
  const pattern = queryPattern(query);
  if (!pattern) return [{ text, matched: false }];
  return text
    .split(pattern)
    .filter((piece) => piece !== '')
    .map((piece) => ({ text: piece, matched: containsQuery(piece, query) }));
}

/// The kind of a raw body line: "H1" to "H6", "todo", "list", "quote" or "P".
export function lineMarker(line: string): string {
  const trimmed = line.trim();
  const heading = /^(#{1,6})\s/.exec(trimmed);
  if (heading) return `H${heading[1].length}`;
  if (/^[-*]\s+\[[ xX]\]/.test(trimmed)) return 'todo';
  if (/^[-*]\s/.test(trimmed)) return 'list';
  if (trimmed.startsWith('>')) return 'quote';
  return 'P';
}

function firstMatch(pattern: RegExp, text: string): RegExpExecArray | null {
  pattern.lastIndex = 0;
  const match = pattern.exec(text);
  pattern.lastIndex = 0;
  return match;
}

// Calls `found` with each body line that matches the query (normalised,
// with its pattern), in body order, until it answers false: the start of
// the line in the body, its index, the line and its cleaned text, and the
// pattern's first match in the cleaned text.
function scanBodyLines(
  note: PageNote,
  normalized: string,
  pattern: RegExp,
  found: (start: number, index: number, line: string, cleaned: string, match: RegExpExecArray) => boolean
): void {
  const lines = noteBody(note.content).split('\n');
  let offset = 0;
  for (let index = 0; index < lines.length; index++) {
    const raw = lines[index];
    const line = raw.endsWith('\r') ? raw.slice(0, -1) : raw;
    const start = offset;
    offset += line.length + 1;
    const cleaned = cleanSearchLine(line);
    if (index === 0 && cleaned === note.title) continue;
    const match = firstMatch(pattern, cleaned);
    if (match && containsQuery(cleaned, normalized) && !found(start, index, line, cleaned, match)) return;
  }
}

/// The lines of a note body that match the query, in body order. Offsets are
/// positions in the editor's document (a "\r\n" counts as one break). A first
/// line that is the note's title is left out.
export function findBodyMatches(note: PageNote, query: string): LineMatch[] {
  const normalized = normalizeSearchText(query);
  const pattern = queryPattern(query);
  if (!pattern) return [];
  const matches: LineMatch[] = [];
  scanBodyLines(note, normalized, pattern, (start, index, line, cleaned, found) => {
    const from = Math.max(0, found.index - snippetBefore);
    const to = Math.min(cleaned.length, found.index + normalized.length + snippetAfter);
    const snippet = `${from > 0 ? '... ' : ''}${cleaned.slice(from, to)}${to < cleaned.length ? ' ...' : ''}`;
    const inRaw = firstMatch(pattern, line);
    const matchFrom = start + (inRaw ? inRaw.index : 0);
    matches.push({
      id: `${note.id}:${index}`,
      lineNumber: index + 1,
      marker: lineMarker(line),
      from: matchFrom,
      to: matchFrom + (inRaw ? inRaw[0].length : normalized.length),
      parts: highlightParts(snippet, query)
    });
    return true;
  });
  return matches;
}

// A pattern that finds, in a raw body, at least every place where a line
// holds the query once cleaned: the inline marks may come between its
// characters, and its spaces stand for runs of white space and marks.
// Letters are matched in either case by classes rather than by the
// case-insensitive flag, which is many times slower here; null for a query
// beyond ASCII, whose case rules such classes do not follow.
function rawPattern(normalized: string): RegExp | null {
  if (!/^[\x20-\x7e]*$/.test(normalized)) return null;
  let source = '';
  [...normalized].forEach((char, at, chars) => {
    if (char === ' ') {
      source += '[*_`~=]*\\s[\\s*_`~=]*';
      return;
    }
    if (at > 0 && chars[at - 1] !== ' ') source += '[*_`~=]*';
    const upper = char.toUpperCase();
    source += upper !== char ? `[${char}${upper}]` : char.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  });
  return new RegExp(source);
}

// The notes that a query finds by title or by a body line, read lazily, in
// order, from all notes or from every note that a query it contains found
// (a note that lacks the shorter query lacks the longer one).
class NoteFinds {
  readonly found: PageNote[] = [];
  readonly #from: NoteFinds | readonly PageNote[];
  #read = 0;
  /// Every note is read.
  complete = false;
  readonly #pattern: RegExp;
  readonly #raw: RegExp | null;
  readonly #pieces: Uint32Array;

  constructor(
    readonly query: string,
    from: NoteFinds | readonly PageNote[]
  ) {
    this.#from = from;
    this.#pattern = queryPattern(query)!;
    this.#raw = rawPattern(query);
    this.#pieces = queryPieces(query);
  }

  /// The `index`th note found; undefined past the last.
  at(index: number): PageNote | undefined {
    while (this.found.length <= index) {
      const from = this.#from;
      const next = from instanceof NoteFinds ? from.found[this.#read] : from[this.#read];
      if (next === undefined) {
        this.complete = true;
        return undefined;
      }
      this.#read++;
      if (this.#finds(next)) this.found.push(next);
    }
    return this.found[index];
  }

  #finds(note: PageNote): boolean {
    const key = noteSearchKey(note);
    if (key.title.includes(this.query)) return true;
    if (!mayHaveLine(key, this.#pieces) || this.#raw?.test(noteBody(note.content)) === false) return false;
    let found = false;
    scanBodyLines(note, this.query, this.#pattern, () => ((found = true), false));
    return found;
  }
}

// Queries kept per list of notes.
const keptFinds = 16;
const findsOfList = new WeakMap<readonly PageNote[], NoteFinds[]>();

// The finds of a normalised, non-empty query in the sorted notes, kept so
// that a query typed on reads only what a shorter one found in all notes.
// Finds read only in part are no source: reading them on would read every
// query between them and the new one in full.
function noteFinds(sorted: readonly PageNote[], query: string): NoteFinds {
  let kept = findsOfList.get(sorted);
  if (!kept) findsOfList.set(sorted, (kept = []));
  const same = kept.findIndex((finds) => finds.query === query);
  if (same >= 0) {
    const [finds] = kept.splice(same, 1);
    kept.push(finds);
    return finds;
  }
  let from: NoteFinds | undefined;
  for (const finds of kept) if (finds.complete && query.includes(finds.query) && (!from || finds.query.length > from.query.length)) from = finds;
  const finds = new NoteFinds(query, from ?? sorted);
  kept.push(finds);
  if (kept.length > keptFinds) kept.shift();
  return finds;
}

/// The command's text for matching: title, subtitle and shortcut.
function commandText(command: PaletteCommand): string {
  return [command.title, command.subtitle ?? '', command.shortcut ?? ''].join(' ');
}

function commandResult(command: PaletteCommand): CommandResult {
  return {
    type: 'command',
    id: `command:${command.id}`,
    title: command.title,
    subtitle: command.subtitle ?? 'Run command',
    command,
    shortcut: command.shortcut
  };
}

const hashTags = (note: PageNote) => note.tags.slice(0, 3).map((tag) => `#${tag}`);

const counted = (count: number, one: string, many: string) => `${count} ${count === 1 ? one : many}`;

// Lists and notes are replaced whole, never changed, so what is derived
// from one is kept with it.
const newestFirst = new WeakMap<readonly PageNote[], PageNote[]>();

// Newest first, ties in their order, each id once.
function uniqueNewestFirst(notes: readonly PageNote[]): PageNote[] {
  let sorted = newestFirst.get(notes);
  if (!sorted) {
    const seen = new Set<string>();
    sorted = [...notes]
      .sort((a, b) => b.updatedAt - a.updatedAt)
      .filter((note) => !seen.has(note.id) && (seen.add(note.id), true));
    newestFirst.set(notes, sorted);
  }
  return sorted;
}

/// The palette's result sections for a query. Without a query: "Recent
/// notes" (always present) and the first commands. With one: "Notes", "Tags"
/// and "Commands", each only when it has results. Disabled commands are
/// never listed. `tagNoteCount` answers how many of the notes carry a tag
/// or one below it; by default the notes are counted.
export function searchPalette(
  query: string,
  notes: readonly PageNote[],
  tags: readonly TagSuggestion[],
  commands: readonly PaletteCommand[],
  tagNoteCount?: (tagId: string) => number
): PaletteSection[] {
  const enabled = commands.filter((command) => !command.disabled);
  const sorted = uniqueNewestFirst(notes);
  const normalized = normalizeSearchText(query);
  const sections: PaletteSection[] = [];

  if (normalized === '') {
    sections.push({
      id: 'recent',
      title: 'Recent notes',
      results: sorted.slice(0, recentNotes).map((note) => ({
        type: 'recent',
        id: `recent:${note.id}`,
        title: note.title,
        subtitle: note.excerpt,
        note,
        tags: hashTags(note)
      }))
    });
    const idle = enabled.slice(0, idleCommands).map(commandResult);
    if (idle.length > 0) sections.push({ id: 'commands', title: 'Commands', results: idle });
    return sections;
  }

  const groups: BodyGroup[] = [];
  let matchTotal = 0;
  const finds = noteFinds(sorted, normalized);
  for (let at = 0, note = finds.at(0); note && groups.length < maxNotes; note = finds.at(++at)) {
    const titleMatched = containsQuery(note.title, normalized);
    const matches = findBodyMatches(note, normalized);
    const hiddenMatchCount = Math.max(0, matches.length - shownLines);
    const noteTags = note.tags;
    groups.push({
      note,
      titleResult: titleMatched
        ? {
            type: 'title',
            id: `title:${note.id}`,
            title: note.title,
            titleParts: highlightParts(note.title, normalized),
            subtitle: hashTags(note).join(' '),
            note
          }
        : undefined,
      lines: matches.slice(0, shownLines).map((match) => ({
        type: 'body-line',
        id: `body:${note.id}:${match.lineNumber}`,
        title: note.title,
        note,
        tags: noteTags,
        match,
        matchCount: matches.length,
        hiddenMatchCount
      })),
      matchCount: matches.length,
      hiddenMatchCount
    });
    matchTotal += matches.length + (titleMatched ? 1 : 0);
  }
  if (groups.length > 0) {
    sections.push({
      id: 'notes',
      title: 'Notes',
      detail: `${counted(matchTotal, 'match', 'matches')} in ${counted(groups.length, 'note', 'notes')}`,
      results: groups.flatMap((group) => [...(group.titleResult ? [group.titleResult] : []), ...group.lines]),
      bodyGroups: groups
    });
  }

  const tagResults: TagResult[] = tags
    .filter((tag) => containsQuery(`#${tag.label} #${tag.id}`, normalized))
    .slice(0, maxTags)
    .map((tag) => {
      const filter = tagFilter(tag.id);
      const noteCount = tagNoteCount ? tagNoteCount(tag.id) : sorted.filter((note) => noteMatchesFilter(note, filter)).length;
      return {
        type: 'tag',
        id: `tag:${tag.id}`,
        title: `#${tag.label}`,
        titleParts: highlightParts(`#${tag.label}`, normalized),
        subtitle: counted(noteCount, 'note', 'notes'),
        tag,
        noteCount
      };
    });
  if (tagResults.length > 0) sections.push({ id: 'tags', title: 'Tags', results: tagResults });

  const commandResults = enabled
    .filter((command) => containsQuery(commandText(command), normalized))
    .slice(0, maxCommands)
    .map(commandResult);
  if (commandResults.length > 0) sections.push({ id: 'commands', title: 'Commands', results: commandResults });
  return sections;
}

/// The results of the sections in order: what the keyboard moves through.
export function flatResults(sections: readonly PaletteSection[]): PaletteResult[] {
  return sections.flatMap((section) => section.results);
}

/// The key cap of a palette shortcut: "Ctrl Shift S" gives "Ctrl+Shift+S";
/// where the platform writes key caps in capitals "Cmd Shift S" gives
/// "CMD+SHIFT+S".
export function keyCapText(shortcut: string, names: PlatformNames = platformNames()): string {
  return shortcut
    .split(/\s+/)
    .filter((part) => part !== '')
    .map((part) => (names.capitalKeyCaps ? part.toUpperCase() : part))
    .join('+');
}
