/// The rows of the tag picker: existing tags that fit the query, then a row
/// that creates the queried tag.

import { normalizeTagPath, type TagSuggestion } from '$model';

export const maxExistingRows = 8;

export type PickerRow = { kind: 'existing'; id: string; label: string } | { kind: 'create'; id: string };

/// `taken`: the tags of the pane's note; `editing`: the tag being edited
/// (normalized), which stays offered.
export function pickerRows(
  suggestions: readonly TagSuggestion[],
  taken: readonly string[],
  editing: string | null,
  query: string
): PickerRow[] {
  const q = normalizeTagPath(query.replace(/^#+/, ''));
  const takenPaths = new Set(taken.map(normalizeTagPath).filter((path) => path !== '' && path !== editing));
  const rows: PickerRow[] = [];
  for (const suggestion of suggestions) {
    if (rows.length === maxExistingRows) break;
    const id = normalizeTagPath(suggestion.id);
    if (takenPaths.has(id)) continue;
    if (q !== '' && !id.includes(q) && !suggestion.label.toLowerCase().includes(q)) continue;
    rows.push({ kind: 'existing', id, label: suggestion.label });
  }
  const exists = suggestions.some((suggestion) => normalizeTagPath(suggestion.id) === q);
  if (q !== '' && !exists && !takenPaths.has(q)) rows.push({ kind: 'create', id: q });
  return rows;
}

/// The parts of a tag path, for chips and rows that show them with "/"
/// marks between.
export function tagParts(path: string): string[] {
  return path.split('/').filter((part) => part !== '');
}
