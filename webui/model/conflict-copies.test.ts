import { describe, expect, it } from 'vitest';
import { conflictCopyLabel } from './conflict-copies';
import { normalizeNote, type PageNote } from './note';

const note = (id: string, front: string, title: string) => normalizeNote({ id, content: `---\nid: ${id}\n${front}---\n# ${title}\n` });
const original = note('n-1', '', 'Plans');
const copy = note('c-1', 'conflict_of: n-1\n', 'Plans');
const orphan = note('c-2', 'conflict_of: gone\n', 'Plans');
const ofItself = note('c-3', 'conflict_of: c-3\n', 'Plans');
const fromLaptop = note('c-4', 'conflict_of: n-1\nconflict_from: laptop\nconflict_at: 2026-12-18T09:30:12\n', 'Plans');
const fromOnly = note('c-5', 'conflict_of: gone\nconflict_from: DESK7QX\n', 'Plans');
const atOnly = note('c-6', 'conflict_of: n-1\nconflict_at: 2026-12-18T23:05:00\n', 'Plans');
const notes = new Map<string, PageNote>([original, copy, orphan, ofItself, fromLaptop, fromOnly, atOnly].map((each) => [each.id, each]));

describe('the label that tells a conflict copy from its note', () => {
  it.each<[string, PageNote, string | undefined, string | undefined, string | undefined]>([
    ['a copy whose note is listed names it', copy, 'Conflict copy of Plans', 'Plans', 'Conflict copy of Plans'],
    ['a copy whose note is gone is still marked', orphan, 'Conflict copy', undefined, 'Conflict copy'],
    ['a copy that names itself names no original', ofItself, 'Conflict copy', undefined, 'Conflict copy'],
    ['any other note has none', original, undefined, undefined, undefined],
    ['a copy that says where and when shows both', fromLaptop, 'Conflict copy of Plans', 'Plans', 'Conflict copy of Plans · laptop, 2026-12-18 09:30'],
    ['a copy that says only where shows it', fromOnly, 'Conflict copy', undefined, 'Conflict copy · DESK7QX'],
    ['a copy that says only when shows it', atOnly, 'Conflict copy of Plans', 'Plans', 'Conflict copy of Plans · 2026-12-18 23:05']
  ])('%s', (_name, shown, text, originalTitle, withOrigin) => {
    const label = conflictCopyLabel(shown, (id) => notes.get(id));
    expect(label?.text).toBe(text);
    expect(label?.withOrigin).toBe(withOrigin);
    expect(label?.originalTitle).toBe(originalTitle);
  });

  it('follows the original under its current title', () => {
    const renamed = note('n-1', '', 'Plans for May');
    expect(conflictCopyLabel(copy, (id) => (id === 'n-1' ? renamed : undefined))?.text).toBe('Conflict copy of Plans for May');
  });
});
