import { describe, expect, it, vi } from 'vitest';
import { paletteCommands, type PaletteActions, type PaletteState } from './commands';

const baseState: PaletteState = {
  isMobile: false,
  recordTypeSummaries: [],
  activeNotePinned: false,
  sidebarsCollapsed: false,
  showFormatBar: true,
  editingMode: 'markdown',
  canSplitRight: true,
  canCloseSplit: false
};

function actions(): PaletteActions & Record<string, ReturnType<typeof vi.fn>> {
  return new Proxy({} as Record<string, ReturnType<typeof vi.fn>>, {
    get: (target, name: string) => (target[name] ??= vi.fn())
  }) as PaletteActions & Record<string, ReturnType<typeof vi.fn>>;
}

const byId = (state: Partial<PaletteState>, run = actions()) =>
  new Map(paletteCommands({ ...baseState, ...state }, run).map((command) => [command.id, command]));

describe('palette commands', () => {
  it('lists the fixed commands in order, with the collection commands after the views', () => {
    const ids = paletteCommands(
      {
        ...baseState,
        recordTypeSummaries: [
          { type: 'quote', count: 1 },
          { type: 'story', count: 3 }
        ]
      },
      actions()
    ).map((command) => command.id);
    expect(ids.slice(0, 8)).toEqual([
      'go-all-notes',
      'go-all-collections',
      'go-all-todos',
      'go-archived',
      'go-recently-deleted',
      'go-collection-quote',
      'go-collection-story',
      'new-note'
    ]);
    expect(ids.at(-1)).toBe('settings');
    expect(ids).toHaveLength(7 + 27);
  });

  it('names collections by their plural and counts their records', () => {
    const commands = byId({ recordTypeSummaries: [{ type: 'story', count: 1 }, { type: 'box', count: 2 }] });
    expect([commands.get('go-collection-story')?.title, commands.get('go-collection-story')?.subtitle]).toEqual(['Stories', '1 record']);
    expect([commands.get('go-collection-box')?.title, commands.get('go-collection-box')?.subtitle]).toEqual(['Boxes', '2 records']);
  });

  it.each<[string, Partial<PaletteState>, string, string]>([
    ['pin-note', {}, 'title', 'Pin Note'],
    ['pin-note', { activeNotePinned: true }, 'title', 'Unpin Note'],
    ['toggle-sidebar', {}, 'title', 'Hide Sidebar'],
    ['toggle-sidebar', { sidebarsCollapsed: true }, 'title', 'Show Sidebar'],
    ['toggle-format-bar', {}, 'title', 'Hide Formatting Bar'],
    ['toggle-format-bar', { showFormatBar: false }, 'title', 'Show Formatting Bar'],
    ['toggle-editing-mode', {}, 'title', 'Switch to Rich Text Mode'],
    ['toggle-editing-mode', { editingMode: 'rich' }, 'subtitle', 'Show markdown formatting characters while editing'],
    ['save-version', {}, 'shortcut', 'Ctrl Shift S'],
    ['split-right', {}, 'shortcut', 'Ctrl Alt \\'],
    ['show-in-finder', {}, 'title', 'Show in File Manager'],
    ['show-in-finder', {}, 'subtitle', "Reveal the active note's file in the file manager"]
  ])('%s with %j has the %s %j', (id, state, key, value) => {
    expect(byId(state).get(id)?.[key as 'title']).toBe(value);
  });

  it.each<[Partial<PaletteState>, Record<string, boolean>]>([
    [{}, { 'split-right': false, 'split-down': false, 'close-split': true }],
    [{ canSplitRight: false, canCloseSplit: true }, { 'split-right': true, 'split-down': true, 'close-split': false }]
  ])('disables the split commands by the pane counts: %j', (state, disabled) => {
    const commands = byId(state);
    for (const [id, value] of Object.entries(disabled)) expect(Boolean(commands.get(id)?.disabled)).toBe(value);
  });

  it('leaves print, reveal and the format bar out on mobile', () => {
    const commands = byId({ isMobile: true });
    expect(['print-note', 'show-in-finder', 'toggle-format-bar'].filter((id) => commands.has(id))).toEqual([]);
  });

  it.each<[string, Partial<PaletteState>, string, unknown[]]>([
    ['go-archived', {}, 'selectTag', ['__archived']],
    ['go-recently-deleted', {}, 'selectTag', ['__recently_deleted']],
    ['go-all-collections', {}, 'selectRecordType', ['all']],
    ['toggle-format-bar', {}, 'setShowFormatBar', [false]],
    ['toggle-editing-mode', { editingMode: 'rich' }, 'setEditorEditingMode', ['markdown']],
    ['font-serif', {}, 'setEditorFontFamily', ['serif']],
    ['theme-dark', {}, 'setAppTheme', ['dark']],
    ['keyboard-shortcuts', {}, 'openKeyboardShortcuts', []]
  ])('%s with %j runs %s', (id, state, action, args) => {
    const run = actions();
    byId(state, run).get(id)?.run();
    expect(run[action]).toHaveBeenCalledWith(...args);
  });
});
