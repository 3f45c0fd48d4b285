import { describe, expect, it } from 'vitest';
import { conflictCopyLabel } from './conflict-copies';
import { normalizeNote, type PageNote } from './note';

const note = (id: string, front: string, title: string) => normalizeNote({ id, content: `---\nid: ${id}\n${front}---\n# ${title}\n` });
const original = note('n-1', '', 'Plans');
const copy = note('c-1', 'conflict_of: n-1\n', 'Plans');
const orphan = note('c-2', 'conflict_of: gone\n', 'Plans');
const ofItself = note('c-3', 'conflict_of: c-3\n', 'Plans');
const notes = new Map<string, PageNote>([original, copy, orphan, ofItself].map((each) => [each.id, each]));

describe('the label that tells a conflict copy from its note', () => {
  it.each<[string, PageNote, string | undefined, string | undefined]>([
    ['a copy whose note is listed names it', copy, 'Conflict copy of Plans', 'Plans'],
    ['a copy whose note is gone is still marked', orphan, 'Conflict copy', undefined],
    ['a copy that names itself names no original', ofItself, 'Conflict copy', undefined],
    ['any other note has none', original, undefined, undefined]
  ])('%s', (_name, shown, text, originalTitle) => {
    const label = conflictCopyLabel(shown, (id) => notes.get(id));
    expect(label?.text).toBe(text);
    expect(label?.originalTitle).toBe(originalTitle);
  });

  it('follows the original under its current title', () => {
    const renamed = note('n-1', '', 'Plans for May');
    expect(conflictCopyLabel(copy, (id) => (id === 'n-1' ? renamed : undefined))?.text).toBe('Conflict copy of Plans for May');
  });
});
