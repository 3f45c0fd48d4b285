/// Tag paths ("product/editor" lies under "product"), their labels, the tag
/// tree of the sidebar, tag suggestions and the editable tag field's text.
/// Tags are compared in their normalised form and stored as written.

import { compareText } from './collate';
import { titleFromId } from './text';

/// A node of the sidebar's tag tree.
export interface TagTreeNode {
  /// The normalised tag path up to this node.
  id: string;
  label: string;
  /// Absent when the node has none.
  children?: TagTreeNode[];
}

/// A tag offered while typing in a tag field.
export interface TagSuggestion {
  /// A normalised tag path.
  id: string;
  /// Its display path.
  label: string;
}

/// Segments trimmed and lower-cased, empty ones dropped: " Work / Ideas/"
/// gives "work/ideas".
export function normalizeTagPath(tag: string): string {
  return tag
    .split('/')
    .map((segment) => segment.trim().toLowerCase())
    .filter((segment) => segment !== '')
    .join('/');
}

/// The paths of a note's tags.
export interface TagFacts {
  /// Distinct normalised tag paths.
  readonly paths: readonly string[];
  /// Every distinct prefix of `paths`, the paths included.
  readonly prefixes: readonly string[];
}

/// The distinct normalised paths of `tags` and every prefix of them.
export function tagPaths(tags: readonly string[]): TagFacts {
  const paths = new Set<string>();
  const prefixes = new Set<string>();
  for (const tag of tags) {
    const path = normalizeTagPath(tag);
    if (path === '') continue;
    paths.add(path);
    for (let at = path.indexOf('/'); at >= 0; at = path.indexOf('/', at + 1)) prefixes.add(path.slice(0, at));
    prefixes.add(path);
  }
  return { paths: [...paths], prefixes: [...prefixes] };
}

/// The tag facts of the tag lists met so far, by the lists' contents.
export type TagFactsByList = Map<string, TagFacts>;

// One key per list of tags, their lengths told, so no two lists share one.
function tagListKey(tags: readonly string[]): string {
  let key = '';
  for (const tag of tags) key += `${tag.length}:${tag}`;
  return key;
}

/// `tagPaths` of `tags`, shared with an equal list met before in `known`.
export function sharedTagPaths(tags: readonly string[], known: TagFactsByList): TagFacts {
  const key = tagListKey(tags);
  let facts = known.get(key);
  if (!facts) known.set(key, (facts = tagPaths(tags)));
  return facts;
}

/// The label of a tag path's last segment: "personal/daily-log" gives
/// "Daily Log". Tag paths only; filters have `filterLabel`.
export function tagLabelFromId(id: string): string {
  return titleFromId(id.slice(id.lastIndexOf('/') + 1));
}

/// Every segment of the normalised path labelled: "product/editor" gives
/// "Product/Editor".
export function tagPathLabel(tag: string): string {
  return normalizeTagPath(tag)
    .split('/')
    .map((segment) => tagLabelFromId(segment))
    .join('/');
}

interface TagNotes {
  readonly tags: readonly string[];
}

// Ids break ties of equal labels ("a-b" and "a_b"), so the order does not
// depend on which note came first.
function compareIds(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

function sortTree(nodes: TagTreeNode[]): TagTreeNode[] {
  nodes.sort((a, b) => compareText(a.label, b.label) || compareIds(a.id, b.id));
  for (const node of nodes) {
    if (node.children && node.children.length > 0) sortTree(node.children);
    else delete node.children;
  }
  return nodes;
}

/// The tag tree of the notes: one node per distinct path prefix, each level
/// sorted by label.
export function buildTagTree(notes: readonly TagNotes[]): TagTreeNode[] {
  const roots: TagTreeNode[] = [];
  const byId = new Map<string, TagTreeNode>();
  for (const note of notes) {
    for (const tag of note.tags) {
      let level = roots;
      let prefix = '';
      for (const segment of normalizeTagPath(tag).split('/')) {
        if (segment === '') continue;
        prefix = prefix === '' ? segment : `${prefix}/${segment}`;
        let node = byId.get(prefix);
        if (!node) {
          node = { id: prefix, label: tagLabelFromId(prefix), children: [] };
          byId.set(prefix, node);
          level.push(node);
        }
        level = node.children!;
      }
    }
  }
  return sortTree(roots);
}

/// Every distinct normalised tag of the notes with its display path, sorted
/// by path.
export function buildTagSuggestions(notes: readonly TagNotes[]): TagSuggestion[] {
  const ids = new Set<string>();
  for (const note of notes) {
    for (const tag of note.tags) {
      const id = normalizeTagPath(tag);
      if (id !== '') ids.add(id);
    }
  }
  return [...ids].sort((a, b) => compareText(a, b) || compareIds(a, b)).map((id) => ({ id, label: tagPathLabel(id) }));
}

/// The tag field's text: "#writing #product/editor".
export function formatTagInput(tags: readonly string[]): string {
  return tags.map((tag) => `#${tag}`).join(' ');
}

/// The tags typed in a tag field, split at white space and commas, each
/// without its leading "#" signs.
export function parseTagInput(text: string): string[] {
  return text
    .split(/[\s,]+/)
    .map((piece) => piece.replace(/^#+/, '').trim())
    .filter((piece) => piece !== '');
}

const tagColors = ['#b28a4a', '#3f8dac', '#5f9567', '#b56f72', '#7c84b8', '#9a7a3a'] as const;

/// The colour of a tag's chip and dot, picked by its first path segment (the
/// raw text when that is empty).
export function tagColor(tag: string): string {
  const key = normalizeTagPath(tag).split('/')[0] || tag;
  let z = 0;
  for (let i = 0; i < key.length; i++) z = (z + key.charCodeAt(i) * (i + 1)) % 6;
  return tagColors[z];
}
