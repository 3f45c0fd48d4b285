import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { noteText, workspaceHarness } from '$model/testing/workspace-harness';
import { workspacePaletteCommands, type PaletteRootHooks } from './workspace-commands';

const id = '0190a000-0000-7000-8000-00000000000a';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

async function setup() {
  const harness = await workspaceHarness({
    seed: (disk) => disk.seed('Plants', noteText(id, [], '# Plants', '', ':::plant', 'name: Basil', ':::', '- [ ] water'), { mtime: 2000 })
  });
  const hooks: PaletteRootHooks = {
    setEditorFontFamily: vi.fn(),
    setAppTheme: vi.fn(),
    setShowFormatBar: vi.fn(),
    setEditorEditingMode: vi.fn(),
    openKeyboardShortcuts: vi.fn()
  };
  const commands = () => new Map(workspacePaletteCommands(harness.store, hooks).map((command) => [command.id, command]));
  return { ...harness, hooks, commands };
}

describe('palette commands over the workspace', () => {
  it('lists the store’s record types and runs the views on the store', async () => {
    const { store, commands } = await setup();
    expect(commands().get('go-collection-plant')?.title).toBe('Plants');
    await commands().get('go-collection-plant')!.run();
    expect([store.chrome.workspaceMode, store.chrome.selectedRecordType]).toEqual(['collections', 'plant']);
    await commands().get('go-all-todos')!.run();
    expect(store.chrome.workspaceMode).toBe('todos');
    await commands().get('go-all-notes')!.run();
    expect(store.chrome.workspaceMode).toBe('notes');
  });

  it('follows the pin state, the pane count and the mobile flag', async () => {
    const { store, commands, wait } = await setup();
    expect(commands().get('pin-note')?.title).toBe('Pin Note');
    await commands().get('pin-note')!.run();
    await wait();
    expect(commands().get('pin-note')?.title).toBe('Unpin Note');
    expect(commands().get('close-split')?.disabled).toBe(true);
    store.chrome.isMobile = true;
    expect(commands().has('print-note')).toBe(false);
  });
});
