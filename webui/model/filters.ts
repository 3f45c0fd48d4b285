/// Filters of the note list: all live notes, the archive, Recently Deleted,
/// or one tag path and the paths below it. Tag filters carry the prefix
/// "tag:", so that a tag named "all" or "__archived" is a tag like any other.

import { normalizeTagPath, tagLabelFromId } from './tags';

/// The filters that are no tag.
export const filterIds = {
  all: 'all',
  archived: '__archived',
  recentlyDeleted: '__recently_deleted'
} as const;

const tagPrefix = 'tag:';

/// The filter of one tag path (normalised) and the paths below it.
export function tagFilter(tag: string): string {
  return tagPrefix + normalizeTagPath(tag);
}

/// The normalised tag path of a tag filter; null for any other filter.
export function filterTagPath(filter: string): string | null {
  return filter.startsWith(tagPrefix) ? normalizeTagPath(filter.slice(tagPrefix.length)) : null;
}

/// "All Notes", "Archived", "Recently Deleted", or the label of the filter's
/// tag ("tag:personal/daily-log" gives "Daily Log").
export function filterLabel(filter: string): string {
  if (filter === filterIds.all) return 'All Notes';
  if (filter === filterIds.archived) return 'Archived';
  if (filter === filterIds.recentlyDeleted) return 'Recently Deleted';
  return tagLabelFromId(filterTagPath(filter) ?? '');
}

/// Whether a note of the live list passes the filter: "all" passes every
/// note; the archive and Recently Deleted show their own lists and pass none
/// here; a tag filter passes a note with that tag or one below it.
export function noteMatchesFilter(note: { readonly tags: readonly string[] }, filter: string): boolean {
  if (filter === filterIds.all) return true;
  const path = filterTagPath(filter);
  if (!path) return false;
  return note.tags.some((tag) => {
    const normalized = normalizeTagPath(tag);
    return normalized === path || normalized.startsWith(`${path}/`);
  });
}
