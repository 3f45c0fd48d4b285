import { describe, expect, it } from 'vitest';
import { noteMatchesFilter, tagFilter } from './filters';
import { readNoteTags } from './front-matter';
import { replacedAt } from './list-changes';
import { NoteIndex } from './note-index';
import type { PageNote } from './note';
import { collectRecords, countRecordTypes, recordTypeTemplates } from './records';
import { buildTagSuggestions, buildTagTree } from './tags';
import { deriveNoteExcerpt, deriveNoteTitle } from './text';
import { collectTodos } from './todos';
import { randomSource, type Random } from './testing/random-source';

// Tags that share prefixes, differ only in case or spaces, or share a label.
const tagPool = ['work', 'Work/Ideas', 'work/ideas/later', 'home', 'home/garden', 'a-b', 'a_b', 'read/books/fiction/old/rare', ' misc ', 'x/'];
const taskLines = ['- [ ] call back', '- [x] paid', '1. [X] shipped', '  - [ ] nested', '* [ ]', 'plain line'];
const recordBlocks = [':::book\ntitle: Dune\ntags: a, b\n:::', ':::quote\nauthor: Anon\nSome words\n:::', ':::Book\nyear: 1965\n- one\n:::', ':::film\nopen'];

function randomText(random: Random, id: string): string {
  const tags = Array.from({ length: random.int(4) }, () => random.pick(tagPool));
  const lines = [`# Note ${id} ${random.int(5)}`];
  for (let i = random.int(6); i > 0; i--) lines.push(random.next() < 0.6 ? random.pick(taskLines) : random.pick(recordBlocks));
  return `---\nid: ${id}\ntags: [${tags.join(', ')}]\n---\n${lines.join('\n')}`;
}

function noteOf(id: string, text: string, updatedAt: number): PageNote {
  return {
    id,
    title: deriveNoteTitle(text, id),
    excerpt: deriveNoteExcerpt(text),
    updatedAt,
    tags: readNoteTags(text),
    content: text,
    pinned: false
  };
}

function filtersOf(notes: readonly PageNote[]): string[] {
  const paths = buildTagSuggestions(notes).map((suggestion) => suggestion.id);
  const prefixes = paths.flatMap((path) => path.split('/').map((_, i, parts) => parts.slice(0, i + 1).join('/')));
  return ['all', ...new Set(prefixes)].map((path) => (path === 'all' ? path : tagFilter(path))).concat(tagFilter('none'));
}

// Compared as JSON text: deep comparison of tens of thousands of items is slow.
function expectSame(actual: unknown, expected: unknown, label?: string): void {
  expect(JSON.stringify(actual), label).toBe(JSON.stringify(expected));
}

function expectSameAsRebuild(index: NoteIndex, notes: readonly PageNote[], filters: readonly string[]): void {
  for (const note of [notes[0], notes.at(-1), notes[notes.length >> 1]]) {
    if (!note) continue;
    const at = index.placeOf(notes, note.id);
    if (at !== undefined) expect(at, note.id).toBe(notes.findIndex((each) => each.id === note.id));
  }
  expect(index.placeOf(notes, 'no such id') ?? -1).toBe(-1);
  index.sync(notes);
  const todos = collectTodos(notes);
  expect(index.todoCount, 'todo count').toBe(todos.length);
  expectSame(index.tagTree, buildTagTree(notes), 'tag tree');
  expectSame(index.tagSuggestions, buildTagSuggestions(notes), 'tag suggestions');
  expectSame(index.todos, todos, 'todos');
  const records = collectRecords(notes);
  expectSame(index.records, records, 'records');
  expectSame(index.recordTypeSummaries, countRecordTypes(records), 'record summaries');
  expectSame(index.recordTypeTemplates, recordTypeTemplates(records), 'record templates');
  for (const filter of filters) {
    const matching = notes.filter((note) => noteMatchesFilter(note, filter));
    if (filter !== 'all') expect(index.tagCount(filter.slice('tag:'.length)), filter).toBe(matching.length);
    expectSame(index.filtered(filter).map((note) => note.id), matching.sort((a, b) => b.updatedAt - a.updatedAt).map((note) => note.id), filter);
  }
}

describe('NoteIndex', () => {
  it('follows random edits of one note among 10,000 exactly as a full rebuild', () => {
    const random = randomSource(19);
    let notes = Array.from({ length: 10_000 }, (_, i) => noteOf(`n${i}`, randomText(random, `n${i}`), 1_000 + random.int(500)));
    const index = new NoteIndex();
    expectSameAsRebuild(index, notes, filtersOf(notes));
    for (let step = 0; step < 12; step++) {
      // Typing on in the newest note keeps it in place in every list.
      const newest = notes.reduce((best, note, i) => (note.updatedAt > notes[best].updatedAt ? i : best), 0);
      const at = step % 3 === 2 ? newest : random.int(notes.length);
      // Sometimes the edit keeps another note's time, so that ties count.
      const time = random.next() < 0.3 ? notes[random.int(notes.length)].updatedAt : 2_000 + step;
      const edited = noteOf(notes[at].id, randomText(random, notes[at].id), time);
      // The store tells where it replaced a note; a list from elsewhere is compared.
      notes = step % 2 === 0 ? replacedAt(notes, [at], [edited]) : notes.with(at, edited);
      const some = filtersOf(notes.slice(at, at + 1));
      expectSameAsRebuild(index, notes, [some[0], random.pick(some), some.at(-1)!]);
    }
  }, 120_000);

  it('follows edits, additions, removals and reordering, with results read late or early', () => {
    for (const seed of [1, 2, 3, 4]) {
      const random = randomSource(seed);
      let next = 0;
      const make = () => noteOf(`m${next}`, randomText(random, `m${next++}`), random.int(20));
      let notes = Array.from({ length: 40 }, make);
      const index = new NoteIndex();
      for (let step = 0; step < 150; step++) {
        const roll = random.next();
        if (roll < 0.7 && notes.length > 0) {
          const at = random.int(notes.length);
          const edits = notes.with(at, noteOf(notes[at].id, randomText(random, notes[at].id), random.int(20)));
          notes = random.next() < 0.1 ? edits.with((at + 1) % edits.length, { ...edits[(at + 1) % edits.length], updatedAt: random.int(20) }) : edits;
        } else if (roll < 0.8) notes = [make(), ...notes];
        else if (roll < 0.9) notes = notes.filter((_, i) => i !== random.int(notes.length));
        else notes = [...notes.slice(1), ...notes.slice(0, 1)];
        // Reading only now and then lets the lazy results start mid-way.
        if (random.next() < 0.3 || step === 149) expectSameAsRebuild(index, notes, filtersOf(notes));
        else index.sync(notes);
      }
    }
  });

  it('keeps the counts and summaries right over many edits whose lists are never read', () => {
    const random = randomSource(5);
    let notes = Array.from({ length: 30 }, (_, i) => noteOf(`k${i}`, randomText(random, `k${i}`), i));
    const index = new NoteIndex().sync(notes);
    void [index.todos, index.records, index.recordTypeSummaries];
    // Enough edits of record and task lines for the waiting changes to overflow.
    const blocks = `${recordBlocks.join('\n')}\n${taskLines.join('\n')}`;
    for (let step = 0; step < 1500; step++) {
      const at = random.int(notes.length);
      const text = step === 1400 ? `# New type\n:::recipe\nserves: 2\n:::` : `# Note ${step}\n${blocks}\n${random.pick(taskLines)}`;
      notes = replacedAt(notes, [at], [noteOf(notes[at].id, text, 100 + step)]);
      index.sync(notes);
      if (step % 100 === 0 || step > 1400) {
        const records = collectRecords(notes);
        expectSame(index.recordTypeSummaries, countRecordTypes(records), `summaries at ${step}`);
        expect(index.todoCount, `todos at ${step}`).toBe(collectTodos(notes).length);
      }
    }
    expectSameAsRebuild(index, notes, filtersOf(notes));
  });

  it('keeps the todo count right over edits while the todo list is never made', () => {
    const random = randomSource(11);
    let notes = Array.from({ length: 30 }, (_, i) => noteOf(`c${i}`, randomText(random, `c${i}`), i));
    const index = new NoteIndex().sync(notes);
    expect(index.todoCount).toBe(collectTodos(notes).length);
    for (let step = 0; step < 300; step++) {
      const at = random.int(notes.length);
      const text = `# Note ${step}\n${Array.from({ length: random.int(4) }, () => random.pick(taskLines)).join('\n')}`;
      notes = replacedAt(notes, [at], [noteOf(notes[at].id, text, 100 + step)]);
      index.sync(notes);
      if (step % 25 === 0) expect(index.todoCount, `todos at ${step}`).toBe(collectTodos(notes).length);
    }
    expectSameAsRebuild(index, notes, filtersOf(notes));
  });

  it('tells apart tag lists that a joined text would confuse', () => {
    const lists = [['a,b'], ['a', 'b'], ['a', 'b'], ['1:a'], ['a:1'], ['a\n', 'b'], ['a', '\nb'], [], ['a', 'b', '']];
    const notes = lists.map((tags, i) => ({ ...noteOf(`t${i}`, `# T${i}`, i), tags }));
    expectSameAsRebuild(new NoteIndex(), notes, filtersOf(notes));
  });

  it('keeps the arrays of results an edit did not change', () => {
    const notes = [noteOf('a', '---\ntags: [work]\n---\n# A\n- [ ] one', 1), noteOf('b', '# B\n:::book\ntitle: X\n:::', 2)];
    const index = new NoteIndex().sync(notes);
    const [tree, todos, records, all] = [index.tagTree, index.todos, index.records, index.filtered('all')];
    const edited = notes.with(1, noteOf('b', '# B!\n:::book\ntitle: X\n:::', 2));
    index.sync(edited);
    expect(index.tagTree).toBe(tree);
    expect(index.todos).toBe(todos);
    expect(index.records).not.toBe(records);
    expect(index.filtered('all')).not.toBe(all);
    expect(index.filtered('all').map((note) => note.title)).toEqual(['B!', 'A']);
  });
});
