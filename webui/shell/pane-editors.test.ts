import { EditorView } from '@codemirror/view';
import { beforeAll, describe, expect, it } from 'vitest';
import { noteText } from '$model/testing/workspace-harness';
import { settle, workspacePageHarness } from './testing/workspace-page';

const idA = '0190a000-0000-7000-8000-00000000000a';
const idB = '0190a000-0000-7000-8000-00000000000b';

const harness = workspacePageHarness();

// jsdom has no layout; a focused editor measures its caret after a change.
beforeAll(() => {
  const rect = { left: 0, right: 0, top: 0, bottom: 0, width: 0, height: 0, x: 0, y: 0, toJSON() {} };
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => rect as DOMRect;
});

async function boot() {
  const mounted = await harness.mount((disk) => {
    disk.seed('Alpha', noteText(idA, [], '# Alpha', '', 'first'), { mtime: 2000 });
    disk.seed('Beta', noteText(idB, [], '# Beta', '', 'second'), { mtime: 1000 });
  });
  const stack = (pane: string) => document.querySelector(`.editor-pane-stack[data-pane="${pane}"]`) as HTMLElement | null;
  const view = (pane: string) => {
    const editor = stack(pane)?.querySelector('.cm-editor') as HTMLElement | null;
    return editor ? EditorView.findFromDOM(editor) : null;
  };
  // Types at the end of a pane's editor: one change a key, or the whole
  // text as one change.
  const type = async (pane: string, text: string, { perKey = true } = {}) => {
    for (const char of perKey ? text : [text]) {
      const editor = view(pane);
      expect(editor, `${pane} has an editor`).not.toBeNull();
      editor!.dispatch({ changes: { from: editor!.state.doc.length, insert: char }, userEvent: 'input.type' });
      await settle();
    }
  };
  const panes = () => [...document.querySelectorAll<HTMLElement>('.editor-pane-stack[data-pane]')].map((each) => each.dataset.pane!);
  return { ...mounted, stack, view, type, panes };
}

describe('pane editors', () => {
  it('keep their editors and views while the user types in any pane of six', async () => {
    const { workspace: store, view, type, panes, disk } = await boot();
    await store.panes.splitRight();
    await settle(20);
    const secondary = view('secondary');
    await type('secondary', 'Split scratch');
    expect(view('secondary')).toBe(secondary);
    expect(view('secondary')!.state.doc.toString()).toBe('# Split scratch');
    await type('primary', ' typed');
    expect(view('secondary')).toBe(secondary);

    for (let i = 0; i < 4; i++) {
      await store.panes.splitDown();
      await settle(20);
    }
    expect(panes()).toHaveLength(6);
    const views = new Map(panes().map((pane) => [pane, view(pane)]));
    for (const pane of panes()) await type(pane, ` in ${pane}`, { perKey: false });
    for (const pane of panes()) {
      expect(view(pane), pane).toBe(views.get(pane));
      expect(view(pane)!.state.doc.toString()).toMatch(new RegExp(` in ${pane}$`));
    }
    await settle(500);
    const stored = disk.files().map((file) => file.text);
    for (const pane of panes()) expect(stored.some((text) => text.endsWith(` in ${pane}`)), pane).toBe(true);
  });

  it("put a typed edit in the lists before the next key press or click is handled, even ahead of the edit's paint", async () => {
    const { workspace: store, type } = await boot();
    const listed = () => store.library.notes.find((note) => note.id === idA)!.content;
    for (const [typed, event] of [
      ['!', new KeyboardEvent('keydown', { key: 'Shift', bubbles: true })],
      ['?', new MouseEvent('pointerdown', { bubbles: true })]
    ] as const) {
      await type('primary', typed);
      expect(listed().endsWith(typed)).toBe(false);
      document.body.dispatchEvent(event);
      expect(listed().endsWith(typed)).toBe(true);
    }
  });

  it('keep the second pane editor when a note from the list opens there', async () => {
    const { workspace: store, view, type } = await boot();
    await store.panes.splitRight();
    await settle(20);
    const secondary = view('secondary');
    store.panes.loadNoteFromSidebar(store.library.notes.find((note) => note.id === idB)!);
    await settle();
    expect(view('secondary')).toBe(secondary);
    expect(view('secondary')!.state.doc.toString()).toBe('# Beta\n\nsecond');
    await type('secondary', '!');
    expect(view('secondary')).toBe(secondary);
    await settle(40);
    expect(store.library.notes.find((note) => note.id === idB)!.content.endsWith('second!')).toBe(true);
  });
});
