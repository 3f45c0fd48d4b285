import { describe, expect, it } from 'vitest';
import { platformNames } from '$editor';
import { normalizeNote, normalizeSearchText, type PageNote } from '$model';
import {
  cleanSearchLine,
  findBodyMatches,
  flatResults,
  highlightParts,
  keyCapText,
  lineMarker,
  searchPalette,
  type BodyLineResult,
  type PaletteCommand
} from './search';

function note(id: string, body: string, updatedAt = 1000, tags: string[] = []): PageNote {
  const front = tags.length > 0 ? `---\nid: ${id}\ntags: [${tags.join(', ')}]\n---\n` : `---\nid: ${id}\n---\n`;
  return normalizeNote({ id, content: front + body, updatedAt, tags });
}

const command = (id: string, title: string, extra: Partial<PaletteCommand> = {}): PaletteCommand => ({
  id,
  title,
  run: () => undefined,
  ...extra
});

describe('line cleaning and markers', () => {
  it.each([
    ['## Heading *bold*', 'Heading bold', 'H2'],
    ['   - [x] Done `code`', 'Done code', 'todo'],
    ['* [ ] open', 'open', 'todo'],
    ['- item ==hi==', 'item hi', 'list'],
    ['> quoted ~~old~~', 'quoted old', 'quote'],
    ['####### seven', '####### seven', 'P'],
    ['#tag text', '#tag text', 'P'],
    ['plain_words', 'plain_words', 'P'],
    // Marks go only where they open and close a span.
    ['rsync -av ~/Documents', 'rsync -av ~/Documents', 'P'],
    ['a == b and x=1', 'a == b and x=1', 'P'],
    ['2 * 3 * 4', '2 * 3 * 4', 'P'],
    ['snake_case and _it_', 'snake_case and it', 'P'],
    ['**bold *it***', 'bold it', 'P'],
    ['~one~ and ~~two~~', 'one and two', 'P'],
    ['`a_b *c*` and ``x ` y``', 'a_b *c* and x ` y', 'P'],
    ['- open `tick', 'open `tick', 'list'],
    ['  plain words\t', 'plain words', 'P']
  ])('%j cleans to %j and is %s', (line, cleaned, marker) => {
    expect(cleanSearchLine(line)).toBe(cleaned);
    expect(lineMarker(line)).toBe(marker);
  });

  it.each([
    ['Plain Words', 'plain words'],
    ['Two  Spaces\tand a Tab', 'two spaces and a tab'],
    [' Leading and trailing ', 'leading and trailing'],
    ['No\u00a0break', 'no break'],
    ['Line\u2028break', 'line break']
  ])('%j normalises to %j', (text, normalized) => {
    expect(normalizeSearchText(text)).toBe(normalized);
  });
});

describe('highlightParts', () => {
  it.each([
    ['Split Right', 'right', [['Split ', false], ['Right', true]]],
    ['one  two\tthree', 'two three', [['one  ', false], ['two\tthree', true]]],
    ['a+b (c)', 'b (c', [['a+', false], ['b (c', true], [')', false]]],
    ['nothing', '   ', [['nothing', false]]]
  ])('%j for %j', (text, query, parts) => {
    expect(highlightParts(text, query).map((part) => [part.text, part.matched])).toEqual(parts);
  });
});

describe('findBodyMatches', () => {
  it('skips a first line that is the title but keeps a title line further down', () => {
    const n = note('a', '# Garden plan\n\nGarden plan again');
    expect(findBodyMatches(n, 'garden').map((m) => m.lineNumber)).toEqual([3]);
  });

  it('gives offsets of the raw line, across marks and CRLF breaks', () => {
    const body = 'intro\r\n- [ ] buy **milk** now\r\nend';
    const [match] = findBodyMatches(note('a', body), 'milk');
    const editorDoc = body.replace(/\r\n/g, '\n');
    // The raw line carries "**", so the raw match is "milk" inside the marks.
    expect(editorDoc.slice(match.from, match.to)).toBe('milk');
    expect(match).toMatchObject({ id: 'a:1', lineNumber: 2, marker: 'todo' });
  });

  it('matches words separated by several spaces or a tab and highlights across them', () => {
    const [match] = findBodyMatches(note('a', 'title\nsay hello \t world twice'), 'hello world');
    expect(match.parts.filter((part) => part.matched).map((part) => part.text)).toEqual(['hello \t world']);
  });

  it('finds a path with a tilde and shows its line as written', () => {
    const n = note('a', '# Backups\n\nrsync -av ~/Documents /mnt/backup');
    const [match] = findBodyMatches(n, '~/Doc');
    expect(match.parts.map((part) => part.text).join('')).toBe('rsync -av ~/Documents /mnt/backup');
    expect(match.parts.filter((part) => part.matched).map((part) => part.text)).toEqual(['~/Doc']);
    const sections = searchPalette('~/Doc', [n], [], []);
    expect(sections.map((section) => section.id)).toEqual(['notes']);
  });

  it('cuts long lines into a snippet with ellipses on the cut sides', () => {
    const line = `${'x'.repeat(60)} needle ${'y'.repeat(120)}`;
    const [match] = findBodyMatches(note('a', `t\n${line}`), 'needle');
    const snippet = match.parts.map((part) => part.text).join('');
    expect(snippet.startsWith('... ')).toBe(true);
    expect(snippet.endsWith(' ...')).toBe(true);
    expect(snippet).toBe(`... ${line.slice(61 - 36, 61 + 6 + 84)} ...`);
  });
});

describe('searchPalette', () => {
  const commands = [
    command('a', 'All Notes', { subtitle: 'Show every live note' }),
    command('split-right', 'Split Right', { shortcut: 'Cmd Option \\' }),
    command('split-down', 'Split Down', { shortcut: 'Cmd Option -', disabled: true }),
    command('save', 'Save Version', { shortcut: 'Cmd Shift S' }),
    ...Array.from({ length: 10 }, (_, i) => command(`c${i}`, `Filler ${i}`))
  ];

  it('without a query lists five recent notes, each id once, and the first seven enabled commands', () => {
    const notes = [1, 2, 3, 4, 5, 6].map((i) => note(`n${i}`, `Note ${i}`, i * 10));
    notes.push({ ...notes[5], updatedAt: 1 });
    const sections = searchPalette('', notes, [], commands);
    expect(sections.map((section) => section.id)).toEqual(['recent', 'commands']);
    expect(sections[0].results.map((result) => result.id)).toEqual(['n6', 'n5', 'n4', 'n3', 'n2'].map((id) => `recent:${id}`));
    expect(sections[1].results.map((result) => result.title)).toEqual([
      'All Notes',
      'Split Right',
      'Save Version',
      'Filler 0',
      'Filler 1',
      'Filler 2',
      'Filler 3'
    ]);
    expect(sections[1].results[1].subtitle).toBe('Run command');
  });

  it('keeps the recent section without notes', () => {
    expect(searchPalette('', [], [], []).map((section) => [section.id, section.results.length])).toEqual([['recent', 0]]);
  });

  it.each([
    ['  split   RIGHT ', ['Split Right']],
    ['split', ['Split Right']],
    ['shift', ['Save Version']],
    ['live note', ['All Notes']]
  ])('matches commands by title, subtitle and shortcut: %j', (query, titles) => {
    const sections = searchPalette(query, [], [], commands);
    expect(sections.find((section) => section.id === 'commands')?.results.map((result) => result.title)).toEqual(titles);
  });

  it('finds tags by "#" and the start of the label, counting notes under the path', () => {
    const notes = [note('a', 'A', 1, ['work/ideas']), note('b', 'B', 2, ['work']), note('c', 'C', 3, ['home'])];
    const tags = [
      { id: 'work', label: 'work' },
      { id: 'work/ideas', label: 'work/ideas' },
      { id: 'home', label: 'home' }
    ];
    const [section] = searchPalette('#wo', notes, tags, []);
    expect(section.id).toBe('tags');
    expect(section.results.map((result) => [result.title, result.subtitle])).toEqual([
      ['#work', '2 notes'],
      ['#work/ideas', '1 note']
    ]);
    const first = section.results[0];
    expect(first.type === 'tag' && first.titleParts).toEqual([
      { text: '#wo', matched: true },
      { text: 'rk', matched: false }
    ]);
  });

  it('shows four lines of a note with seven matches and counts all of them', () => {
    const body = ['# Apple notes', ...Array.from({ length: 7 }, (_, i) => `apple ${i}`)].join('\n');
    const sections = searchPalette('apple', [note('a', body)], [], []);
    const [notes] = sections;
    expect(notes.id).toBe('notes');
    expect(notes.detail).toBe('8 matches in 1 note');
    const [group] = notes.bodyGroups!;
    expect(group.titleResult?.id).toBe('title:a');
    expect(group.lines.map((line) => line.id)).toEqual(['body:a:2', 'body:a:3', 'body:a:4', 'body:a:5']);
    expect([group.matchCount, group.hiddenMatchCount]).toEqual([7, 3]);
    expect(flatResults(sections).map((result) => result.type)).toEqual(['title', 'body-line', 'body-line', 'body-line', 'body-line']);
  });

  it('orders sections Notes, Tags, Commands and keeps at most eight notes, newest first', () => {
    const notes = Array.from({ length: 10 }, (_, i) => note(`n${i}`, `Plan ${i}`, i));
    const sections = searchPalette('plan', notes, [{ id: 'plan', label: 'plan' }], [command('p', 'Plan Day')]);
    expect(sections.map((section) => section.id)).toEqual(['notes', 'tags', 'commands']);
    expect(sections[0].bodyGroups!.map((group) => group.note.id)).toEqual(['n9', 'n8', 'n7', 'n6', 'n5', 'n4', 'n3', 'n2']);
    expect(sections[0].detail).toBe('8 matches in 8 notes');
  });

  it('gives a note without a title match only its line results', () => {
    const [section] = searchPalette('berry', [note('a', '# Fruit\nblue berry pie')], [], []);
    const [line] = section.results as BodyLineResult[];
    expect(section.results).toHaveLength(1);
    expect(line).toMatchObject({ type: 'body-line', title: 'Fruit', matchCount: 1, hiddenMatchCount: 0 });
    expect(section.detail).toBe('1 match in 1 note');
  });

  it('matches lines as cleaned and spaced for search, and follows a note replaced with a new text', () => {
    const first = note('a', '# Fruit\n- [ ] **blue**   ber`ry` pie\r\nplain');
    const lineIds = (notes: PageNote[]) =>
      flatResults(searchPalette('Blue berry', notes, [], [])).map((result) => (result.type === 'body-line' ? result.match.lineNumber : result.type));
    expect(lineIds([first])).toEqual([2]);
    expect(lineIds([{ ...first, content: first.content.replace('plain', 'blue berry again') }])).toEqual([2, 3]);
    expect(lineIds([{ ...first, content: '# Fruit\nnothing' }])).toEqual([]);
  });

  it('counts the notes of a tag with the given counter', () => {
    const [section] = searchPalette('#wo', [], [{ id: 'work', label: 'work' }], [], (id) => (id === 'work' ? 4 : 0));
    expect(section.results[0]).toMatchObject({ type: 'tag', subtitle: '4 notes', noteCount: 4 });
  });
});

describe('searchPalette over many notes, query by query', () => {
  // A seeded generator: the same notes and queries on every run.
  function random(seed: number) {
    return () => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) / 2 ** 32);
  }
  const pieces = ['ab', 'Ab', 'ba', 'c', 'b*a', '`ab`', '  ', '\t', 'é', 'İ', ' a  b ', '==', 'x'];
  const starts = ['', '# ', '- [ ] ', '- ', '> ', '## '];

  function randomNotes(count: number, next: () => number): PageNote[] {
    const pick = <T,>(list: readonly T[]) => list[Math.floor(next() * list.length)];
    return Array.from({ length: count }, (_, i) => {
      const lines = Array.from({ length: next() < 0.1 ? 80 : 1 + Math.floor(next() * 4) }, () =>
        pick(starts) + Array.from({ length: Math.floor(next() * 6) }, () => pick(pieces)).join('')
      );
      return note(`n${i}`, lines.join(next() < 0.2 ? '\r\n' : '\n'), Math.floor(next() * 50));
    });
  }

  // Every note looked at, with no kept state: what the palette must show.
  function plainNotes(query: string, notes: PageNote[]): string[] {
    const seen = new Set<string>();
    return [...notes]
      .sort((a, b) => b.updatedAt - a.updatedAt)
      .filter((each) => !seen.has(each.id) && (seen.add(each.id), true))
      .filter((each) => normalizeSearchText(each.title).includes(normalizeSearchText(query)) || findBodyMatches(each, query).length > 0)
      .slice(0, 8)
      .map((each) => each.id);
  }

  it('finds the notes a plain scan finds while queries grow, shrink and change', () => {
    const next = random(7);
    const notes = randomNotes(400, next);
    const typed = ['a', 'ab', 'ab ', 'ab a', 'ab', 'b', 'ba', 'bab', 'x', 'xa', 'a b', 'a  b', 'é', 'i', 'İ', 'abc', 'ab', '``', 'c'];
    for (let round = 0; round < 3; round++) {
      for (const query of typed) {
        const section = searchPalette(query, notes, [], []).find((each) => each.id === 'notes');
        expect(section?.bodyGroups?.map((group) => group.note.id) ?? [], query).toEqual(plainNotes(query, notes));
      }
    }
  });
});

describe('keyCapText', () => {
  const apple = platformNames('Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)');
  it.each([
    ['Ctrl Shift S', undefined, 'Ctrl+Shift+S'],
    ['Ctrl Alt \\', undefined, 'Ctrl+Alt+\\'],
    ['Ctrl ,', undefined, 'Ctrl+,'],
    ['Cmd Shift S', apple, 'CMD+SHIFT+S'],
    ['Cmd Option \\', apple, 'CMD+OPTION+\\'],
    ['Cmd ,', apple, 'CMD+,']
  ])('%j shows %j', (text, names, cap) => expect(keyCapText(text, names)).toBe(cap));
});
