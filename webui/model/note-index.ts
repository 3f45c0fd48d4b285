/// What the page derives from the whole list of live notes: the tag tree and
/// counts, the tag suggestions, the todos, the record blocks and their type
/// summaries, and the notes of a filter. Each note's tags, todos and records
/// are read once per note text and kept; when the list changes only by notes
/// replaced in place (an edit), the results are updated from those notes
/// alone (the todo and record lists when next read), otherwise they are put
/// together again from what each note keeps. A list the store made with
/// `replacedAt` tells the places itself; any other is compared note by note.
///
/// Every result equals the plain functions' over the same list
/// (`buildTagTree`, `buildTagSuggestions`, `collectTodos`, `collectRecords`,
/// `countRecordTypes`, `recordTypeTemplates`, `noteMatchesFilter` with a
/// stable sort by time), and a result that did not change keeps its array.
/// Todos and records are read only once something asks for them. Ahead of
/// that, `prepare` counts each note's todos without making them, reads its
/// records and works out its palette search key; the todo items themselves
/// are made when the todo list is first asked for.

import { filterIds, filterTagPath } from './filters';
import { noteBody } from './front-matter';
import { rememberExchange, replacedAt, replacedSince } from './list-changes';
import type { PageNote } from './note';
import { countRecordTypes, parseRecordBlocks, recordTypeTemplates, type RecordBlock, type RecordTypeSummary, type RecordTypeTemplate } from './records';
import { noteSearchKey } from './search-text';
import { buildTagSuggestions, buildTagTree, sharedTagPaths, tagPaths, type TagFacts, type TagFactsByList, type TagSuggestion, type TagTreeNode } from './tags';
import { compareTodoRank, countTodos, noteTodos, type TodoItem } from './todos';

// More notes replaced at once than this are put together again in one go.
const patchLimit = 32;
// Filters whose lists are kept.
const keptFilters = 4;

interface NoteFacts extends TagFacts {
  note: PageNote;
  todos?: readonly TodoItem[];
  // How many todos the note holds, counted without making the items.
  todoCount?: number;
  records?: readonly RecordBlock[];
}

function sameList(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((each, i) => each === b[i]);
}

// The facts of a note, reusing what `kept` read from the same text.
function factsOf(note: PageNote, kept: NoteFacts | undefined, known?: TagFactsByList): NoteFacts {
  if (kept?.note === note) return kept;
  const sameTags = kept !== undefined && sameList(kept.note.tags, note.tags);
  const { paths, prefixes } = sameTags ? kept : known ? sharedTagPaths(note.tags, known) : tagPaths(note.tags);
  const facts: NoteFacts = { note, paths, prefixes };
  const sameSource =
    sameTags && kept.note.content === note.content && kept.note.title === note.title && kept.note.updatedAt === note.updatedAt && kept.note.id === note.id;
  if (sameSource) {
    facts.todos = kept.todos;
    facts.todoCount = kept.todoCount;
    facts.records = kept.records;
  }
  return facts;
}

function todosOf(facts: NoteFacts): readonly TodoItem[] {
  return (facts.todos ??= noteTodos(facts.note));
}

function todoCountOf(facts: NoteFacts): number {
  return facts.todos?.length ?? (facts.todoCount ??= countTodos(facts.note));
}

function recordsOf(facts: NoteFacts): readonly RecordBlock[] {
  const { note } = facts;
  return (facts.records ??= parseRecordBlocks(noteBody(note.content), note.id, note.title, note.updatedAt));
}

function add(counts: Map<string, number>, keys: readonly string[], step: 1 | -1): boolean {
  let keysChanged = false;
  for (const key of keys) {
    const count = (counts.get(key) ?? 0) + step;
    if (count === 0) counts.delete(key);
    else counts.set(key, count);
    if (count === 0 || (step === 1 && count === 1)) keysChanged = true;
  }
  return keysChanged;
}

// The first index whose item does not sort before `item`.
function lowerBound<T>(list: readonly T[], item: T, compare: (a: T, b: T) => number): number {
  let low = 0;
  let high = list.length;
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (compare(list[middle], item) < 0) low = middle + 1;
    else high = middle;
  }
  return low;
}

// A copy of the sorted list with `removed` taken out and `added` put in, in
// one pass. Items of `removed` the list does not hold and items of `added`
// also in `removed` are left out.
function replaceSorted<T>(list: readonly T[], removed: readonly T[], added: readonly T[], compare: (a: T, b: T) => number): T[] {
  const cuts = new Set<number>();
  const taken: T[] = [];
  for (const item of removed) {
    const at = lowerBound(list, item, compare);
    if (list[at] === item && !cuts.has(at)) {
      cuts.add(at);
      taken.push(item);
    }
  }
  const gone = new Set(removed);
  const adding = added.filter((item) => !gone.has(item)).sort(compare);
  // Where each change goes in `list`; an item put in at a place goes before
  // the item there, which a cut takes out.
  const changes = new Map<number, T[]>();
  for (const at of cuts) changes.set(at, []);
  for (const item of adding) {
    const at = lowerBound(list, item, compare);
    const before = changes.get(at);
    if (before) before.push(item);
    else changes.set(at, [item]);
  }
  // The kept runs of `list` are copied in blocks between the changes.
  const pieces: T[][] = [];
  let from = 0;
  for (const at of [...changes.keys()].sort((a, b) => a - b)) {
    pieces.push(list.slice(from, at), changes.get(at)!);
    from = cuts.has(at) ? at + 1 : at;
  }
  pieces.push(list.slice(from));
  const next = ([] as T[]).concat(...pieces);
  rememberExchange(next, list, taken, adding);
  return next;
}

// Items taken out of and put into a sorted list since it was last read.
interface Pending<T> {
  removed: T[];
  added: T[];
}

// Pending changes beyond this many items drop the list instead; it is put
// together again when next read.
const pendingLimit = 4096;

// Adds a note's change to the pending ones; false when there are too many.
function pend<T>(pending: Pending<T>, removed: readonly T[], added: readonly T[]): boolean {
  if (pending.removed.length + pending.added.length + removed.length + added.length > pendingLimit) return false;
  pending.removed.push(...removed);
  pending.added.push(...added);
  return true;
}

export class NoteIndex {
  #notes: readonly PageNote[] = [];
  #facts: NoteFacts[] = [];
  #position = new Map<string, number>();
  // A list with an id twice is put together again on every change.
  #unique = true;
  // Live notes per tag path prefix, and per whole path.
  #prefixCounts = new Map<string, number>();
  #pathCounts = new Map<string, number>();
  #tagTree: TagTreeNode[] | undefined;
  #tagSuggestions: TagSuggestion[] | undefined;
  #todos: TodoItem[] | undefined;
  #todoCount: number | undefined;
  #records: RecordBlock[] | undefined;
  // Changes of replaced notes, applied to the lists when they are read.
  #todoChanges: Pending<TodoItem> = { removed: [], added: [] };
  #recordChanges: Pending<RecordBlock> = { removed: [], added: [] };
  #recordSummaries: RecordTypeSummary[] | undefined;
  #recordTemplates: RecordTypeTemplate[] | undefined;
  #filtered = new Map<string, PageNote[]>();
  // Notes before this place have their todos and records read.
  #prepared = 0;

  /// Brings the index to `notes` (the store's live list) and answers itself.
  sync(notes: readonly PageNote[]): this {
    if (notes === this.#notes) return this;
    const replaced = this.#replacedIn(notes) ?? (this.#unique ? replacedInPlace(this.#notes, notes) : null);
    this.#notes = notes;
    if (replaced) for (const at of replaced) this.#replace(at, notes[at]);
    else this.#rebuild();
    return this;
  }

  /// Where the first note with the id is in `notes`, -1 when none is;
  /// undefined when finding out would mean putting the index together
  /// again, which a caller does better by looking through the list.
  placeOf(notes: readonly PageNote[], id: string): number | undefined {
    if (notes !== this.#notes) {
      if (!this.#replacedIn(notes)) return undefined;
      this.sync(notes);
    }
    return this.#position.get(id) ?? -1;
  }

  // The places of `notes` replaced since the index's list, when known
  // without comparing the lists and each keeps its note's id.
  #replacedIn(notes: readonly PageNote[]): number[] | null {
    if (!this.#unique) return null;
    const replaced = replacedSince(notes, this.#notes);
    if (!replaced || replaced.length > patchLimit) return null;
    return replaced.every((at) => notes[at]?.id === this.#notes[at]?.id) ? replaced : null;
  }

  /// The tag tree of the live notes.
  get tagTree(): TagTreeNode[] {
    return (this.#tagTree ??= buildTagTree([{ tags: [...this.#pathCounts.keys()] }]));
  }

  /// The tag suggestions of the live notes.
  get tagSuggestions(): TagSuggestion[] {
    return (this.#tagSuggestions ??= buildTagSuggestions([{ tags: [...this.#pathCounts.keys()] }]));
  }

  /// How many live notes carry the tag path (normalised) or a tag below it.
  tagCount(path: string): number {
    return this.#prefixCounts.get(path) ?? 0;
  }

  /// The todos of the live notes, as `collectTodos` orders them.
  get todos(): TodoItem[] {
    if (this.#todos && this.#todoChanges.removed.length + this.#todoChanges.added.length > 0) {
      this.#todos = replaceSorted(this.#todos, this.#todoChanges.removed, this.#todoChanges.added, this.#compareTodos);
    }
    this.#todoChanges = { removed: [], added: [] };
    return (this.#todos ??= this.#facts.flatMap(todosOf).sort(compareTodoRank));
  }

  /// How many todos the live notes hold.
  get todoCount(): number {
    return (this.#todoCount ??= this.#facts.reduce((sum, facts) => sum + todoCountOf(facts), 0));
  }

  /// The record blocks of the live notes, in list order.
  get records(): RecordBlock[] {
    if (this.#records && this.#recordChanges.removed.length + this.#recordChanges.added.length > 0) {
      this.#records = replaceSorted(this.#records, this.#recordChanges.removed, this.#recordChanges.added, this.#compareRecords);
    }
    this.#recordChanges = { removed: [], added: [] };
    return (this.#records ??= this.#facts.flatMap(recordsOf));
  }

  get recordTypeSummaries(): RecordTypeSummary[] {
    return (this.#recordSummaries ??= countRecordTypes(this.records));
  }

  get recordTypeTemplates(): RecordTypeTemplate[] {
    return (this.#recordTemplates ??= recordTypeTemplates(this.records));
  }

  /// The live notes of a filter ("all" or a tag filter), newest first, equal
  /// times in list order; none for any other filter.
  filtered(filter: string): PageNote[] {
    let list = this.#filtered.get(filter);
    if (list) {
      this.#filtered.delete(filter);
    } else {
      list = [];
      const path = filter === filterIds.all ? undefined : filterTagPath(filter);
      if (path === undefined) for (const facts of this.#facts) list.push(facts.note);
      else if (path) for (const facts of this.#facts) if (facts.prefixes.includes(path)) list.push(facts.note);
      // The live list is mostly newest first already.
      if (!newestFirst(list)) list.sort((a, b) => b.updatedAt - a.updatedAt);
    }
    this.#filtered.set(filter, list);
    if (this.#filtered.size > keptFilters) this.#filtered.delete(this.#filtered.keys().next().value!);
    return list;
  }

  /// Reads the todos, records and search text of the notes not read yet,
  /// one note at a time while `more` answers true; answers whether every
  /// note is read.
  prepare(more: () => boolean): boolean {
    for (; this.#prepared < this.#facts.length; this.#prepared++) {
      if (!more()) return false;
      todoCountOf(this.#facts[this.#prepared]);
      recordsOf(this.#facts[this.#prepared]);
      noteSearchKey(this.#facts[this.#prepared].note);
    }
    return true;
  }

  #rebuild(): void {
    const kept = new Map<string, NoteFacts>();
    for (const facts of this.#facts) if (!kept.has(facts.note.id)) kept.set(facts.note.id, facts);
    // Most notes of a folder share their tags with others.
    const known: TagFactsByList = new Map();
    this.#position.clear();
    this.#prefixCounts.clear();
    this.#pathCounts.clear();
    this.#facts = this.#notes.map((note, at) => {
      const facts = factsOf(note, kept.get(note.id), known);
      if (!this.#position.has(note.id)) this.#position.set(note.id, at);
      add(this.#prefixCounts, facts.prefixes, 1);
      add(this.#pathCounts, facts.paths, 1);
      return facts;
    });
    this.#unique = this.#position.size === this.#notes.length;
    this.#prepared = 0;
    this.#tagTree = this.#tagSuggestions = undefined;
    this.#todos = this.#todoCount = undefined;
    this.#records = this.#recordSummaries = this.#recordTemplates = undefined;
    this.#todoChanges = { removed: [], added: [] };
    this.#recordChanges = { removed: [], added: [] };
    this.#filtered.clear();
  }

  #replace(at: number, note: PageNote): void {
    const old = this.#facts[at];
    const facts = factsOf(note, old);
    this.#facts[at] = facts;
    if (facts.paths !== old.paths) {
      const removedPath = add(this.#pathCounts, old.paths, -1);
      const addedPath = add(this.#pathCounts, facts.paths, 1);
      add(this.#prefixCounts, old.prefixes, -1);
      add(this.#prefixCounts, facts.prefixes, 1);
      if (removedPath || addedPath) this.#tagTree = this.#tagSuggestions = undefined;
    }
    if (this.#todoCount !== undefined) this.#todoCount += todoCountOf(facts) - todoCountOf(old);
    if (this.#todos) {
      const before = todosOf(old);
      const after = todosOf(facts);
      if (before !== after && before.length + after.length > 0 && !pend(this.#todoChanges, before, after)) {
        this.#todos = undefined;
        this.#todoChanges = { removed: [], added: [] };
      }
    }
    if (this.#records) {
      const before = recordsOf(old);
      const after = recordsOf(facts);
      if (before !== after && before.length + after.length > 0) {
        if (!pend(this.#recordChanges, before, after)) {
          // What derives from the records is worked out again with them.
          this.#records = this.#recordSummaries = this.#recordTemplates = undefined;
          this.#recordChanges = { removed: [], added: [] };
        }
        // Summaries and templates count types and field names alone.
        if (!sameList(recordShapes(before), recordShapes(after))) this.#recordSummaries = this.#recordTemplates = undefined;
      }
    }
    for (const [filter, list] of this.#filtered) {
      const was = factsMatch(old, filter);
      const is = factsMatch(facts, filter);
      if (was && is) this.#filtered.set(filter, this.#replaceListed(list, old.note, note));
      else if (was || is) this.#filtered.set(filter, replaceSorted(list, was ? [old.note] : [], is ? [note] : [], this.#compareNotes));
    }
  }

  // The filter's list with `note` in place of `old`: at the same place when
  // it sorts there, which those who follow the list learn.
  #replaceListed(list: PageNote[], old: PageNote, note: PageNote): PageNote[] {
    const at = lowerBound(list, old, this.#compareNotes);
    const staysPut =
      list[at] === old &&
      (at === 0 || this.#compareNotes(list[at - 1], note) < 0) &&
      (at === list.length - 1 || this.#compareNotes(note, list[at + 1]) < 0);
    return staysPut ? replacedAt(list, [at], [note]) : replaceSorted(list, [old], [note], this.#compareNotes);
  }

  #positionOf(id: string): number {
    return this.#position.get(id) ?? -1;
  }

  readonly #compareTodos = (a: TodoItem, b: TodoItem): number =>
    compareTodoRank(a, b) || this.#positionOf(a.sourceNoteId) - this.#positionOf(b.sourceNoteId) || a.sourceFrom - b.sourceFrom;

  readonly #compareRecords = (a: RecordBlock, b: RecordBlock): number =>
    this.#positionOf(a.sourceNoteId) - this.#positionOf(b.sourceNoteId) || a.sourceFrom - b.sourceFrom;

  readonly #compareNotes = (a: PageNote, b: PageNote): number =>
    b.updatedAt - a.updatedAt || this.#positionOf(a.id) - this.#positionOf(b.id);
}

// What the record summaries and templates read of a note's records.
function recordShapes(records: readonly RecordBlock[]): string[] {
  return records.map((record) => `${record.type}\n${Object.keys(record.fields).join('\n')}`).sort();
}

function newestFirst(notes: readonly PageNote[]): boolean {
  for (let at = 1; at < notes.length; at++) if (notes[at - 1].updatedAt < notes[at].updatedAt) return false;
  return true;
}

function factsMatch(facts: NoteFacts, filter: string): boolean {
  if (filter === filterIds.all) return true;
  const path = filterTagPath(filter);
  return path ? facts.prefixes.includes(path) : false;
}

// The places where `next` holds another note with the same id as
// `previous`; null when anything else changed or too many did.
function replacedInPlace(previous: readonly PageNote[], next: readonly PageNote[]): number[] | null {
  if (previous.length !== next.length || previous.length === 0) return null;
  const replaced: number[] = [];
  for (let at = 0; at < next.length; at++) {
    if (next[at] === previous[at]) continue;
    if (next[at].id !== previous[at].id || replaced.length === patchLimit) return null;
    replaced.push(at);
  }
  return replaced;
}
