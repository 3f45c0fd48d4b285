// Edits across the panes showing a note, and todos ticked from the list.

import { describe, expect, it } from 'vitest';
import { noteBody } from './front-matter';
import { saveDelayMs } from './save-queue';
import { noteText, workspaceHarness } from './testing/workspace-harness';
import { idA, seedTwo, fakeClockEachTest } from './testing/store-fixtures';

fakeClockEachTest();

describe('edits across panes and todos', () => {
  it('typing in one pane updates the others showing the note, each cursor next to its characters', async () => {
    const { store, primary, connect } = await workspaceHarness({ seed: seedTwo });
    await store.panes.splitRight();
    const secondary = connect('secondary');
    store.panes.open('secondary', store.library.notes.find((note) => note.id === idA)!);
    secondary.selection = { anchor: 3, head: 3 };
    primary.type('Hi ');
    expect(secondary.text).toBe(primary.text);
    expect(secondary.selection).toEqual({ anchor: 6, head: 6 });
  });

  it('ticking a todo rewrites its line, updates the open editor and queues the note', async () => {
    const { store, primary, disk, wait } = await workspaceHarness({
      seed: (disk) => disk.seed('Tasks', noteText(idA, [], '# Tasks', '- [ ] first', '- [ ] second'))
    });
    const second = store.library.allTodos.find((todo) => todo.text === 'second')!;
    store.actions.toggleTodo(second, true);
    expect(primary.text).toBe('# Tasks\n- [ ] first\n- [X] second');
    store.actions.createTodo('- [ ] third', 'all');
    await wait(saveDelayMs);
    expect(noteBody(disk.text(idA)!)).toBe('# Tasks\n- [ ] first\n- [X] second\n- [ ] third');
  });
  it('ticking a todo in a note broken by carriage returns only touches its own line', async () => {
    const content = `---\nid: ${idA}\n---\n# Tasks\r- [ ] first\r- [ ] second\rafter`;
    const { store, primary } = await workspaceHarness({ seed: (disk) => disk.seed('Tasks', content) });
    const first = store.library.allTodos.find((todo) => todo.text === 'first')!;
    store.actions.toggleTodo(first, true);
    expect(store.library.notes.find((note) => note.id === idA)!.content.endsWith('# Tasks\r- [X] first\r- [ ] second\rafter')).toBe(true);
    // The editor holds line feeds only.
    expect(primary.text).toBe('# Tasks\n- [X] first\n- [ ] second\nafter');
  });
});
