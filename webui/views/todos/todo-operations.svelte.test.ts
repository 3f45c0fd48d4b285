// The store operations behind the Todos and Collections views: adding a
// todo to the right note, rewriting a todo's line, opening a source.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { noteBody, tagFilter } from '$model';
import { noteText, workspaceHarness } from '$model/testing/workspace-harness';
import type { FakeNativeStore } from '$model/testing/fake-native-store';

const idA = '0190a000-0000-7000-8000-00000000000a';
const idB = '0190a000-0000-7000-8000-00000000000b';
const idC = '0190a000-0000-7000-8000-00000000000c';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

// A (newest, shown first) has no tag; B and C are under "work", C newer.
function seedThree(disk: FakeNativeStore) {
  disk.seed('Alpha', noteText(idA, [], '# Alpha', '- [ ] a'), { mtime: 3000 });
  disk.seed('Beta', noteText(idB, ['work/acme'], '# Beta'), { mtime: 1000 });
  disk.seed('Gamma', noteText(idC, ['work'], '# Gamma\n'), { mtime: 2000 });
}

const body = (store: { notes: readonly { id: string; content: string }[] }, id: string) =>
  noteBody(store.notes.find((note) => note.id === id)!.content);

describe('createTodo', () => {
  it.each<[string, string, string, string]>([
    ['all: the note in the primary pane, on a new line', 'all', idA, '# Alpha\n- [ ] a\n- [ ] call Ann'],
    ['a tag the shown note lacks: the newest note under it', tagFilter('work'), idC, '# Gamma\n- [ ] call Ann'],
    ['a deeper tag path', tagFilter('work/acme'), idB, '# Beta\n- [ ] call Ann']
  ])('%s', async (_name, filter, target, expected) => {
    const { store } = await workspaceHarness({ seed: seedThree });
    expect(store.selectedNoteId).toBe(idA);
    store.createTodo('  - [x]  call Ann ', filter);
    expect(body(store, target)).toBe(expected);
  });

  it('adds nothing under a tag no note has, nor an empty text', async () => {
    const { store } = await workspaceHarness({ seed: seedThree });
    const before = store.notes.map((note) => note.content);
    store.createTodo('call Ann', tagFilter('home'));
    store.createTodo('- [ ]   ', 'all');
    expect(store.notes.map((note) => note.content)).toEqual(before);
  });

  it('starts an empty body on its first line', async () => {
    const { store } = await workspaceHarness({
      seed: (disk) => disk.seed('Empty', `---\nid: ${idA}\n---\n`, { mtime: 3000 })
    });
    store.createTodo('first', 'all');
    expect(body(store, idA)).toBe('- [ ] first');
  });
});

describe('row edits and sources', () => {
  it('writes a pasted line break as one space and keeps the other lines', async () => {
    const { store } = await workspaceHarness({ seed: seedThree });
    const todo = store.allTodos.find((each) => each.sourceNoteId === idA)!;
    store.updateTodoLine(todo, '- [ ] a  \r\n  b');
    expect(body(store, idA)).toBe('# Alpha\n- [ ] a b');
  });

  it('opens a record source of a live note and ignores one that is gone', async () => {
    const { store } = await workspaceHarness({ seed: seedThree });
    store.selectTodos();
    store.openRecordSource('no-such-note', 4, 9);
    expect([store.workspaceMode, store.selectedNoteId]).toEqual(['todos', idA]);
    store.openRecordSource(idC, 2, 7);
    expect([store.workspaceMode, store.selectedNoteId]).toEqual(['notes', idC]);
  });
});
