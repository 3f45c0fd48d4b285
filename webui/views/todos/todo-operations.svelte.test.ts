// The store operations behind the Todos and Collections views: adding a
// todo to the right note, rewriting a todo's line, opening a source.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { noteBody, tagFilter } from '$model';
import { noteText, workspaceHarness } from '$model/testing/workspace-harness';
import type { FakeNativeStore } from '$model/testing/fake-native-store';

const idA = '0190a000-0000-7000-8000-00000000000a';
const idB = '0190a000-0000-7000-8000-00000000000b';
const idC = '0190a000-0000-7000-8000-00000000000c';
const idOld = '0190a000-0000-7000-8000-00000000000d';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

// A (newest, shown first) has no tag; B and C are under "work", C newer.
function seedThree(disk: FakeNativeStore) {
  disk.seed('Alpha', noteText(idA, [], '# Alpha', '- [ ] a'), { mtime: 3000 });
  disk.seed('Beta', noteText(idB, ['work/acme'], '# Beta'), { mtime: 1000 });
  disk.seed('Gamma', noteText(idC, ['work'], '# Gamma\n'), { mtime: 2000 });
}

const body = (library: { notes: readonly { id: string; content: string }[] }, id: string) =>
  noteBody(library.notes.find((note) => note.id === id)!.content);

describe('createTodo', () => {
  it.each<[string, string, string, string]>([
    ['all: the note in the primary pane, on a new line', 'all', idA, '# Alpha\n- [ ] a\n- [ ] call Ann'],
    ['a tag the shown note lacks: the newest note under it', tagFilter('work'), idC, '# Gamma\n- [ ] call Ann'],
    ['a deeper tag path', tagFilter('work/acme'), idB, '# Beta\n- [ ] call Ann']
  ])('%s', async (_name, filter, target, expected) => {
    const { store } = await workspaceHarness({ seed: seedThree });
    expect(store.panes.selectedNoteId).toBe(idA);
    store.actions.createTodo('  - [x]  call Ann ', filter);
    expect(body(store.library, target)).toBe(expected);
  });

  it('adds nothing under a tag no note has, nor an empty text', async () => {
    const { store } = await workspaceHarness({ seed: seedThree });
    const before = store.library.notes.map((note) => note.content);
    store.actions.createTodo('call Ann', tagFilter('home'));
    store.actions.createTodo('- [ ]   ', 'all');
    expect(store.library.notes.map((note) => note.content)).toEqual(before);
  });

  it('starts an empty body on its first line', async () => {
    const { store } = await workspaceHarness({
      seed: (disk) => disk.seed('Empty', `---\nid: ${idA}\n---\n`, { mtime: 3000 })
    });
    store.actions.createTodo('first', 'all');
    expect(body(store.library, idA)).toBe('- [ ] first');
  });
});

describe('row edits and sources', () => {
  it('writes a pasted line break as one space and keeps the other lines', async () => {
    const { store } = await workspaceHarness({ seed: seedThree });
    const todo = store.library.allTodos.find((each) => each.sourceNoteId === idA)!;
    store.actions.updateTodoLine(todo, '- [ ] a  \r\n  b');
    expect(body(store.library, idA)).toBe('# Alpha\n- [ ] a b');
  });

  it.each([
    { case: 'line feeds', body: '# T\n- [ ] a\n- [ ] b\nend', expected: '# T\n- [ ] a\n- [X] b\nend' },
    { case: 'carriage returns', body: '# T\r- [ ] a\r- [ ] b\rend', expected: '# T\r- [ ] a\r- [X] b\rend' },
    { case: 'CR LF, kept on disk', body: '# T\r\n- [ ] a\r\n- [ ] b\r\nend', expected: '# T\r\n- [ ] a\r\n- [X] b\r\nend' },
    { case: 'a line separator', body: '# T\n- [ ] a\u2028- [ ] b\u2029end', expected: '# T\n- [ ] a\u2028- [X] b\u2029end' }
  ])('ticks exactly its own line between $case', async ({ body: text, expected }) => {
    const { store, disk, wait } = await workspaceHarness({ seed: (disk) => disk.seed('T', `---\nid: ${idA}\n---\n${text}`) });
    store.actions.toggleTodo(store.library.allTodos.find((todo) => todo.text === 'b')!, true);
    expect(body(store.library, idA)).toBe(expected);
    await wait(500);
    expect(noteBody(disk.text(idA)!)).toBe(expected);
  });

  it.each([
    { case: 'its text changed', change: (text: string) => text.replace('- [ ] a', '- [ ] A') },
    { case: 'its state changed', change: (text: string) => text.replace('- [ ] a', '- [x] a') },
    { case: 'a line was added above it', change: (text: string) => text.replace('# Alpha', '# Alpha\nnew') },
    { case: 'it is no task line any more', change: (text: string) => text.replace('- [ ] a', '- [] a') }
  ])('changes nothing when the note no longer holds the todo: $case', async ({ change }) => {
    const { store, disk } = await workspaceHarness({ seed: seedThree });
    const todo = store.library.allTodos.find((each) => each.sourceNoteId === idA)!;
    disk.writeOutside(idA, change(disk.text(idA)!));
    await vi.advanceTimersByTimeAsync(0);
    const before = body(store.library, idA);
    expect(store.actions.updateTodoLine(todo, '- [X] written')).toBe(false);
    expect(body(store.library, idA)).toBe(before);
    expect(store.library.pendingSaves.has(idA)).toBe(false);
  });

  it('goes on writing a row that is no task line any more at the line it wrote last', async () => {
    const { store } = await workspaceHarness({ seed: seedThree });
    const todo = store.library.allTodos.find((each) => each.sourceNoteId === idA)!;
    expect(store.actions.updateTodoLine(todo, '- [] a')).toBe(true);
    expect(store.actions.updateTodoLine(todo, '- [] ab', '- [ ] a')).toBe(false);
    expect(store.actions.updateTodoLine(todo, '- [] ab', '- [] a')).toBe(true);
    expect(body(store.library, idA)).toBe('# Alpha\n- [] ab');
  });

  it('adds a todo only to a live note, also while the primary pane shows an archived one', async () => {
    const { store } = await workspaceHarness({
      seed: (disk) => {
        seedThree(disk);
        disk.seed('Old', noteText(idOld, [], '# Old'), { mtime: 4000, folder: 'archived' });
      }
    });
    store.panes.loadNoteFromSidebar(store.library.archivedNotes[0]);
    expect(store.panes.selectedNoteId).toBe(idOld);
    store.actions.createTodo('call Ann', 'all');
    expect(noteBody(store.library.archivedNotes[0].content)).toBe('# Old');
    expect(store.library.notes.filter((note) => noteBody(note.content).includes('call Ann'))).toHaveLength(1);
  });

  it('opens a record source of a live note and ignores one that is gone', async () => {
    const { store } = await workspaceHarness({ seed: seedThree });
    store.chrome.selectTodos();
    store.actions.openRecordSource('no-such-note', 4, 9);
    expect([store.chrome.workspaceMode, store.panes.selectedNoteId]).toEqual(['todos', idA]);
    store.actions.openRecordSource(idC, 2, 7);
    expect([store.chrome.workspaceMode, store.panes.selectedNoteId]).toEqual(['notes', idC]);
  });
});
