/// What the sidebar derives from the store's values: the tag rows, the note
/// groups, the collection icons, the tag chips of a note row and where the
/// tag editor opens.

import { noteDateGroupSpan, type DateGroupSpan, type PageNote, type TagTreeNode } from '$model';

/// The deepest tag depth that gets a row (0 is the top level).
export const maxTagRowDepth = 3;

export interface TagRow {
  id: string;
  label: string;
  depth: number;
}

/// The tree depth first, each node before its children; deeper nodes have no row.
export function flattenTagRows(nodes: readonly TagTreeNode[], depth = 0): TagRow[] {
  if (depth > maxTagRowDepth) return [];
  return nodes.flatMap((node) => [
    { id: node.id, label: node.label, depth },
    ...flattenTagRows(node.children ?? [], depth + 1)
  ]);
}

export interface NoteGroup {
  key: string;
  label: string;
  notes: PageNote[];
}

/// Pinned notes first, then the others in list order, a new group wherever
/// the date group changes.
export function groupNotes(notes: readonly PageNote[], now: number): NoteGroup[] {
  const groups: NoteGroup[] = [];
  const pinned = notes.filter((note) => note.pinned);
  if (pinned.length > 0) groups.push({ key: 'pinned', label: 'Pinned', notes: pinned });
  let last: NoteGroup | undefined;
  // The times of the last note's group, so that a run of notes in one group
  // is grouped without working out dates.
  let span: DateGroupSpan | undefined;
  for (const note of notes) {
    if (note.pinned) continue;
    const time = note.updatedAt;
    if (!span || !(time >= span.start && time < span.end)) span = noteDateGroupSpan(time, now);
    if (last && last.key === span.key) last.notes.push(note);
    else groups.push((last = { key: span.key, label: span.label, notes: [note] }));
  }
  return groups;
}

/// Icon kinds of the collections, by record type.
export type CollectionKind = 'quote' | 'book' | 'recipe' | 'film' | 'idea' | 'person' | 'place' | 'task' | 'project' | 'item';

const kindWords: Record<Exclude<CollectionKind, 'item'>, string[]> = {
  quote: ['quote', 'quotes', 'excerpt'],
  book: ['book', 'books', 'reading'],
  recipe: ['recipe', 'recipes'],
  film: ['movie', 'movies', 'film', 'films'],
  idea: ['idea', 'ideas'],
  person: ['person', 'people', 'contact', 'contacts'],
  place: ['place', 'places', 'location', 'locations'],
  task: ['task', 'tasks', 'todo', 'todos'],
  project: ['project', 'projects']
};

const kindByWord = new Map<string, CollectionKind>(
  Object.entries(kindWords).flatMap(([kind, words]) => words.map((word) => [word, kind as CollectionKind] as const))
);

export function collectionKind(type: string): CollectionKind {
  return kindByWord.get(type.trim().toLowerCase()) ?? 'item';
}

/// The chips of a note row: at most two distinct lower-cased first parts of
/// its tags, in tag order, and how many others there are.
export function noteTagChips(tags: readonly string[]): { chips: string[]; more: number } {
  const firsts: string[] = [];
  for (const tag of tags) {
    const first = tag.split('/').map((part) => part.trim().toLowerCase()).find((part) => part !== '');
    if (first !== undefined && !firsts.includes(first)) firsts.push(first);
  }
  return { chips: firsts.slice(0, 2), more: Math.max(0, firsts.length - 2) };
}

/// The tag editor's corner: at the pointer, but never closer than 280 px to
/// the right and 320 px to the bottom edge of the window.
export function tagEditorPosition(x: number, y: number, windowWidth: number, windowHeight: number): { left: number; top: number } {
  return { left: Math.min(x, windowWidth - 280), top: Math.min(y, windowHeight - 320) };
}

const tagEditorMargin = 8;

/// The tag editor's top once its height is known: moved up as far as it
/// takes to keep the whole popover inside the window (the icon picker makes
/// it taller than the room the opening position leaves), never above the
/// window's top.
export function tagEditorTop(top: number, height: number, windowHeight: number): number {
  return Math.max(tagEditorMargin, Math.min(top, windowHeight - tagEditorMargin - height));
}
