/// What the Collections view derives from the records: field names, the
/// search, the groups and the column layout.

import { compareText, type RecordBlock } from '$model';

/// "none", "note" or a field name.
export type RecordGrouping = string;

/// Every field name of the records, once, in locale order.
export function recordFieldKeys(records: readonly RecordBlock[]): string[] {
  const names = new Set<string>();
  for (const record of records) for (const name of Object.keys(record.fields)) names.add(name);
  return [...names].sort(compareText);
}

/// Whether the record's type, note title, text, field names and values
/// contain the trimmed, lower-cased query; an empty query matches all.
export function recordMatchesQuery(record: RecordBlock, query: string): boolean {
  const needle = query.trim().toLowerCase();
  if (needle === '') return true;
  const fields = Object.entries(record.fields).map(([name, value]) => `${name} ${Array.isArray(value) ? value.join(' ') : value}`);
  return [record.type, record.sourceNoteTitle, record.text, ...fields].join(' ').toLowerCase().includes(needle);
}

/// The groups a record falls under: "All Records" without grouping, the
/// note title by note, else the field's values or "No " and the field name.
export function recordGroupKeys(record: RecordBlock, groupBy: RecordGrouping): string[] {
  if (groupBy === 'none') return ['All Records'];
  if (groupBy === 'note') return [record.sourceNoteTitle];
  const value = Object.hasOwn(record.fields, groupBy) ? record.fields[groupBy] : undefined;
  const values = Array.isArray(value) ? value.filter((item) => item !== '') : value ? [value] : [];
  return values.length > 0 ? [...new Set(values)] : [`No ${groupBy}`];
}

export interface RecordGroup {
  key: string;
  records: RecordBlock[];
}

/// The records under each of their group keys, groups in locale order of
/// their keys, records in list order within a group.
export function groupRecords(records: readonly RecordBlock[], groupBy: RecordGrouping): RecordGroup[] {
  const groups = new Map<string, RecordBlock[]>();
  for (const record of records) {
    for (const key of recordGroupKeys(record, groupBy)) {
      const group = groups.get(key);
      if (group) group.push(record);
      else groups.set(key, [record]);
    }
  }
  return [...groups].sort(([a], [b]) => compareText(a, b)).map(([key, list]) => ({ key, records: list }));
}

export const columnWidth = 300;
export const columnGap = 16;

/// How many 300 px columns with 16 px gaps fit the width; at least one.
export function recordColumnCount(width: number): number {
  return Math.max(1, Math.floor((width + columnGap) / (columnWidth + columnGap)));
}

/// The items dealt to the columns in turn: item i goes to column i modulo
/// the count.
export function dealColumns<T>(items: readonly T[], count: number): T[][] {
  const columns: T[][] = Array.from({ length: count }, () => []);
  items.forEach((item, index) => columns[index % count].push(item));
  return columns;
}

/// The height of a record's card before it is measured: its padding and
/// meta line, its text at about 32 characters a line and its fields, one
/// to a row, at a card 300 px wide.
export function recordCardEstimate(record: RecordBlock): number {
  let height = 46;
  if (record.text !== '') {
    const lines = record.text.split('\n').reduce((sum, line) => sum + Math.max(1, Math.ceil(line.length / 32)), 0);
    height += 10 + lines * 22.5;
  }
  const fields = Object.keys(record.fields).length;
  if (fields > 0) height += 10 + fields * 33 + (fields - 1) * 10;
  return height;
}

/// The height of a group before it is measured: its heading and its
/// longest column.
export function recordGroupEstimate(records: readonly RecordBlock[], columns: number, heading: boolean): number {
  const heights = new Array<number>(columns).fill(0);
  records.forEach((record, index) => (heights[index % columns] += recordCardEstimate(record) + columnGap));
  return (heading ? 30 : 0) + Math.max(0, ...heights);
}

/// The example of the empty guide.
export const recordExample = [
  ':::quote',
  'author: K. Ivo Sandrell',
  'book: On Margins',
  'page: 3',
  '',
  'A margin is the place where the reader becomes a writer.',
  ':::'
].join('\n');
