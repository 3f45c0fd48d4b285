import { describe, expect, it } from 'vitest';
import { normalizeNote } from './note';
import { cleanSearchLine, mayHaveLine, normalizeSearchText, noteSearchKey, queryPieces } from './search-text';

const note = (body: string) => normalizeNote({ id: 'n', content: `---\ntags: [a]\n---\n${body}` });
const query = (line: string) => queryPieces(normalizeSearchText(cleanSearchLine(line)));

describe('noteSearchKey', () => {
  it('holds every line of the body as its cleaned, normalised text', () => {
    const lines = [
      'plain lowercase line.',
      'Mixed Case ASCII Line',
      '# Heading Line',
      '- [x] Done Task',
      '  indented  and  double  spaced ',
      'tab\tseparated',
      'Café Déjà VU',
      '**bold** and `code` and ~gone~',
      'rsync -av ~/Documents and snake_case',
      'ΑΣ*Β and İstanbul',
      ''
    ];
    const key = noteSearchKey(note(lines.join('\r\n')));
    for (const line of lines) expect(mayHaveLine(key, query(line)), line).toBe(true);
  });

  // Each pair differs only in what cleaning and normalising take away, so
  // both keys must be the same bits, whichever way each line is read.
  it.each([
    ['Mixed Case Line', ' mixed case line '],
    ['Tab And Space', 'tab\tand space'],
    ['Two Spaces', 'two  spaces'],
    ['Bold marks', '**bold** marks'],
    ['Some bold code', 'some **bold** `code`'],
    ['line one\nLine Two', 'line one\r\nline two'],
    ['A Heading', '## a heading']
  ])('reads %j as %j', (first, second) => {
    expect(noteSearchKey(note(first)).pieces).toEqual(noteSearchKey(note(second)).pieces);
  });
});
