import { EditorView } from '@codemirror/view';
import { beforeAll, describe, expect, it } from 'vitest';
import { stubLayout } from '$editor/test-support';
import { noteBody } from '$model/front-matter';
import { saveDelayMs } from '$model/save-queue';
import { noteText } from '$model/testing/workspace-harness';
import { settle, workspacePageHarness } from './testing/workspace-page';

// A text that reaches an editor from elsewhere (another program, a merged
// save, another pane) leaves every cursor next to the characters it was at.

const id = '0190a000-0000-7000-8000-0000000000c1';
const other = '0190a000-0000-7000-8000-0000000000c2';
const lines = ['# Cursor', '', 'alpha beta', 'gamma delta'];

const harness = workspacePageHarness();

beforeAll(stubLayout);

async function boot() {
  const mounted = await harness.mount((disk) => {
    disk.seed('Cursor', noteText(id, [], ...lines), { mtime: 2000 });
    disk.seed('Other', noteText(other, [], '# Other'), { mtime: 1000 });
  });
  const view = (pane: string) => {
    const editor = document.querySelector(`.editor-pane-stack[data-pane="${pane}"] .cm-editor`) as HTMLElement | null;
    const found = editor ? EditorView.findFromDOM(editor) : null;
    expect(found, `${pane} has an editor`).not.toBeNull();
    return found!;
  };
  // Puts the cursor of a pane right after the first `after` in its text.
  const placeCursor = (pane: string, after: string) => {
    const editor = view(pane);
    const at = editor.state.doc.toString().indexOf(after) + after.length;
    editor.dispatch({ selection: { anchor: at } });
  };
  const typeAtCursor = async (pane: string, text: string) => {
    for (const char of text) {
      view(pane).dispatch(view(pane).state.replaceSelection(char), { userEvent: 'input.type' });
      await settle();
    }
  };
  return { ...mounted, view, placeCursor, typeAtCursor };
}

const inserted = ['other program line 1', 'other program line 2'];

describe('a text from elsewhere', () => {
  it.each([
    { case: 'lines inserted above the cursor', change: (body: string) => `${inserted.join('\n')}\n${body}` },
    { case: 'lines inserted below the cursor', change: (body: string) => `${body}\n${inserted.join('\n')}` },
    { case: 'a word changed before the cursor on its line', change: (body: string) => body.replace('alpha', 'ALPHA ALPHA') },
    { case: 'a line above the cursor removed', change: (body: string) => body.replace('# Cursor\n', '') }
  ])('outside change, $case: the cursor stays next to its characters', async ({ change }) => {
    const { disk, view, placeCursor, typeAtCursor } = await boot();
    placeCursor('primary', 'alpha beta');
    const file = disk.text(id)!;
    const changed = file.replace(noteBody(file), change(noteBody(file)));
    disk.writeOutside(id, changed);
    await settle();
    expect(view('primary').state.doc.toString()).toBe(noteBody(changed));
    await typeAtCursor('primary', '!');
    await settle(saveDelayMs);
    expect(noteBody(disk.text(id)!)).toBe(noteBody(changed).replace('beta\n', 'beta!\n'));
  });

  it('a merged save answer keeps the cursor next to its characters', async () => {
    const { disk, view, placeCursor, typeAtCursor } = await boot();
    placeCursor('primary', 'gamma');
    await typeAtCursor('primary', '1');
    // While the save waits, another program adds lines above.
    const file = disk.text(id)!;
    disk.writeOutside(id, file.replace('# Cursor\n', `# Cursor\n${inserted.join('\n')}\n`));
    await settle(saveDelayMs);
    expect(noteBody(disk.text(id)!)).toContain(`${inserted[1]}\n\nalpha beta\ngamma1 delta`);
    expect(view('primary').state.doc.toString()).toBe(noteBody(disk.text(id)!));
    await typeAtCursor('primary', '2');
    await settle(saveDelayMs);
    expect(noteBody(disk.text(id)!)).toContain('gamma12 delta');
  });

  it('typing in one pane leaves the cursor of another pane on the same note next to its characters', async () => {
    const { workspace, view, placeCursor, typeAtCursor } = await boot();
    await workspace.panes.splitRight();
    await settle(20);
    workspace.panes.loadNoteFromSidebar(workspace.library.notes.find((note) => note.id === id)!);
    await settle();
    placeCursor('secondary', 'gamma');
    placeCursor('primary', 'Cursor');
    await typeAtCursor('primary', ' notes');
    expect(view('secondary').state.doc.toString()).toContain('# Cursor notes');
    await typeAtCursor('secondary', '+');
    expect(view('primary').state.doc.toString()).toContain('gamma+ delta');
  });
});
