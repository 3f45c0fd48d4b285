import { describe, expect, it } from 'vitest';
import { demoNotes } from './demo-notes';
import { readNoteTags } from './front-matter';
import { normalizeNote } from './note';
import { deriveNoteTitle } from './text';

describe('demonstration notes', () => {
  it('come in their order at their local times', () => {
    expect(demoNotes.map((note) => [note.id, new Date(note.updatedAt).toString().slice(4, 21)])).toEqual([
      ['quiet-place', 'May 19 2026 09:42'],
      ['editor-behavior', 'May 18 2026 16:10'],
      ['launch-notes', 'May 17 2026 11:30'],
      ['reading-list', 'May 15 2026 14:08'],
      ['daily-may-19', 'May 19 2026 07:15']
    ]);
  });

  it.each(demoNotes.map((note) => [note.id, note]))('%s agrees with its own text', (_, note) => {
    expect(note.content.endsWith('\n')).toBe(false);
    expect(note.title).toBe(deriveNoteTitle(note.content, note.id));
    expect(note.tags).toEqual(readNoteTags(note.content));
    expect(normalizeNote(note)).toEqual(note);
  });

  it('hold the exact texts', () => {
    const launch = demoNotes[2].content.split('\n');
    expect(launch).toEqual([
      '---',
      'tags: [work, product]',
      '---',
      '# Launch notes',
      '',
      'The first version should make markdown files feel native, direct, and un-fussy.',
      '',
      '==Keep the file model obvious.==',
      '',
      '```',
      'notes/',
      '  daily/',
      '  product/',
      '```'
    ]);
    expect(demoNotes[1].content).toContain('\n- [X] Style markdown without hiding the source\n');
  });
});
