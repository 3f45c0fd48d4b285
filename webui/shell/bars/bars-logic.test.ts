import { describe, expect, it } from 'vitest';
import { formatTooltip, formatGroups } from './format-actions';
import { pickerRows } from './tag-picker-rows';

const suggestions = (ids: string[]) => ids.map((id) => ({ id, label: id }));

describe('pickerRows', () => {
  const nine = suggestions(['a1', 'a2', 'a3', 'a4', 'a5', 'a6', 'a7', 'a8', 'a9']);
  it.each([
    ['offers the create row for a new nested tag', suggestions(['work']), [], null, '#Work/Q3', ['create:work/q3']],
    ['shows no create row for a tag differing only in case', suggestions(['work']), [], null, 'WORK', ['existing:work']],
    ['keeps tags of the note out, except the edited one', suggestions(['work', 'home']), ['work', 'home'], 'home', '', ['existing:home']],
    ['shows no create row for a tag the note has', suggestions([]), ['Work'], null, 'work', []],
    ['matches the label as well as the id', [{ id: 'x/y', label: 'Project/Yard' }], [], null, 'yard', ['existing:x/y', 'create:yard']],
    ['caps the existing rows at 8', nine, [], null, '', nine.slice(0, 8).map((row) => `existing:${row.id}`)],
    ['adds the create row after 8 existing ones', nine, [], null, 'a', [...nine.slice(0, 8).map((row) => `existing:${row.id}`), 'create:a']]
  ])('%s', (_name, given, taken, editing, query, expected) => {
    expect(pickerRows(given, taken, editing, query).map((row) => `${row.kind}:${row.id}`)).toEqual(expected);
  });
});

describe('formatTooltip', () => {
  it('adds two spaces and the symbol text only where a shortcut exists', () => {
    const bold = formatGroups.first[0];
    const bullet = formatGroups.third[0];
    expect(formatTooltip(bold)).toMatch(/^Bold {2}\S+B$/);
    expect(formatTooltip(bullet)).toBe('Bulleted list');
  });
});
