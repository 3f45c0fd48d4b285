/// Record blocks: structured records written inside a note body. A block opens
/// with a line ":::type", holds field lines ("key: value", optionally followed
/// by "- item" lines) and free text, and closes with a line ":::". Blocks do
/// not nest. Offsets count the body after every "\r\n" became "\n", which
/// equals a position in the editor's document.

import { compareText } from './collate';
import { noteBody } from './front-matter';
import { untitled } from './text';

/// A field's value: text, or a list for "tags" and for fields with list lines.
export type RecordFieldValue = string | string[];

/// Fields of a record by name, in order of first appearance. The object has
/// no prototype, so a field named "constructor" is an ordinary field.
export type RecordFields = Record<string, RecordFieldValue>;

/// One record found in a note body.
export interface RecordBlock {
  /// Note id (or "record"), ":", `sourceFrom`, ":", `type`.
  id: string;
  /// The type name in lower case.
  type: string;
  fields: RecordFields;
  /// The free text, trimmed.
  text: string;
  /// The note's id, or "".
  sourceNoteId: string;
  /// The note's title, or "Untitled".
  sourceNoteTitle: string;
  /// Offset of the opening line's first character.
  sourceFrom: number;
  /// Offset just after the closing line's last character.
  sourceTo: number;
  /// The note's `updatedAt`, or the time of parsing.
  updatedAt: number;
}

/// How many records a type has.
export interface RecordTypeSummary {
  type: string;
  count: number;
}

/// A type's records and its field names, most used first.
export interface RecordTypeTemplate {
  type: string;
  count: number;
  fields: string[];
}

const openingLine = /^:::\s*([A-Za-z][A-Za-z0-9_-]*)$/;
const fieldLine = /^([A-Za-z][A-Za-z0-9_ -]*):\s*(.*)$/s;
const listLine = /^\s*-\s+(.*)$/s;

function isClosingLine(line: string): boolean {
  return line.trim() === ':::';
}

/// The type of an opening line, lower-cased; null for any other line.
export function recordOpeningType(line: string): string | null {
  const match = openingLine.exec(line.trim());
  return match ? match[1].toLowerCase() : null;
}

function fieldName(key: string): string {
  return key.trim().toLowerCase().replace(/\s+/g, '-');
}

function parseRecordBody(lines: readonly string[]): { fields: RecordFields; text: string } {
  const fields: RecordFields = Object.create(null);
  const text: string[] = [];
  for (let i = 0; i < lines.length; i++) {
    const field = fieldLine.exec(lines[i]);
    if (!field) {
      if (text.length > 0 || lines[i].trim() !== '') text.push(lines[i]);
      continue;
    }
    const name = fieldName(field[1]);
    const items: string[] = [];
    for (let item = listLine.exec(lines[i + 1] ?? ''); item; item = listLine.exec(lines[i + 1] ?? '')) {
      items.push(item[1].trim());
      i++;
    }
    if (items.length > 0) fields[name] = items;
    else if (name === 'tags') fields[name] = splitTags(field[2].trim());
    else fields[name] = field[2].trim();
  }
  return { fields, text: text.join('\n').trim() };
}

function splitTags(value: string): string[] {
  return value
    .split(',')
    .map((piece) => piece.trim().replace(/^#+/, '').trim())
    .filter((piece) => piece !== '');
}

/// The record blocks of a note body, in text order. An opening line without
/// a closing line below it ends the search: nothing from there on is a record.
export function parseRecordBlocks(body: string, noteId?: string, noteTitle?: string, noteTime?: number): RecordBlock[] {
  // Every opening line starts with ":::"; most notes hold none.
  if (!body.includes(':::')) return [];
  const lines = body.replace(/\r\n/g, '\n').split('\n');
  const starts: number[] = [];
  for (let i = 0, offset = 0; i < lines.length; offset += lines[i].length + 1, i++) starts.push(offset);
  const updatedAt = typeof noteTime === 'number' && Number.isFinite(noteTime) ? noteTime : Date.now();
  const records: RecordBlock[] = [];
  for (let i = 0; i < lines.length; i++) {
    const type = recordOpeningType(lines[i]);
    if (type === null) continue;
    let close = i + 1;
    while (close < lines.length && !isClosingLine(lines[close])) close++;
    if (close === lines.length) break;
    const { fields, text } = parseRecordBody(lines.slice(i + 1, close));
    const sourceFrom = starts[i];
    records.push({
      id: `${noteId || 'record'}:${sourceFrom}:${type}`,
      type,
      fields,
      text,
      sourceNoteId: noteId ?? '',
      sourceNoteTitle: noteTitle || untitled,
      sourceFrom,
      sourceTo: starts[close] + lines[close].length,
      updatedAt
    });
    i = close;
  }
  return records;
}

/// The record blocks of the given notes' bodies, in list order. The store
/// passes its live notes.
export function collectRecords(
  notes: readonly { readonly id: string; readonly title: string; readonly content: string; readonly updatedAt: number }[]
): RecordBlock[] {
  return notes.flatMap((note) => parseRecordBlocks(noteBody(note.content), note.id, note.title, note.updatedAt));
}

function groupByType(records: readonly RecordBlock[]): [string, RecordBlock[]][] {
  const groups = new Map<string, RecordBlock[]>();
  for (const record of records) {
    const group = groups.get(record.type);
    if (group) group.push(record);
    else groups.set(record.type, [record]);
  }
  return [...groups].sort(([a], [b]) => compareText(a, b));
}

/// One summary per record type, sorted by type.
export function countRecordTypes(records: readonly RecordBlock[]): RecordTypeSummary[] {
  return groupByType(records).map(([type, group]) => ({ type, count: group.length }));
}

/// One template per record type, sorted by type: its field names ordered by
/// how many of its records have them (most first), then by name.
export function recordTypeTemplates(records: readonly RecordBlock[]): RecordTypeTemplate[] {
  return groupByType(records).map(([type, group]) => {
    const uses = new Map<string, number>();
    for (const record of group) for (const name of Object.keys(record.fields)) uses.set(name, (uses.get(name) ?? 0) + 1);
    const fields = [...uses.keys()].sort((a, b) => uses.get(b)! - uses.get(a)! || compareText(a, b));
    return { type, count: group.length, fields };
  });
}

/// The seven record colours.
export const recordColors = ['#3e6f86', '#8a6d3b', '#6d7f54', '#8a5f75', '#5f6f9a', '#9a6a4a', '#4f8378'] as const;

/// The colour of a record type, from a small hash of its characters.
export function recordColor(type: string): string {
  let hash = 0;
  for (let i = 0; i < type.length; i++) hash = (hash + type.charCodeAt(i) * (i + 1)) % recordColors.length;
  return recordColors[hash];
}
