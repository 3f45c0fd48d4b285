/// A lookup by id over a note list that is replaced whole on every change,
/// made once per list and kept while the list lives.

import type { PageNote } from './note';

const lookups = new WeakMap<readonly PageNote[], Map<string, PageNote>>();

/// The notes of `list` by id; the first note of an id held twice.
export function notesById(list: readonly PageNote[]): ReadonlyMap<string, PageNote> {
  let byId = lookups.get(list);
  if (!byId) {
    byId = new Map();
    for (const note of list) if (!byId.has(note.id)) byId.set(note.id, note);
    lookups.set(list, byId);
  }
  return byId;
}

const sortedLists = new WeakMap<readonly PageNote[], readonly PageNote[]>();

/// `list` newest first (a stable sort), worked out once per list; a list
/// already in that order answers itself.
export function sortedNewestFirst(list: readonly PageNote[]): readonly PageNote[] {
  let sorted = sortedLists.get(list);
  if (!sorted) {
    let ordered = true;
    for (let at = 1; at < list.length && ordered; at++) ordered = list[at - 1].updatedAt >= list[at].updatedAt;
    sorted = ordered ? list : [...list].sort((a, b) => b.updatedAt - a.updatedAt);
    sortedLists.set(list, sorted);
  }
  return sorted;
}
