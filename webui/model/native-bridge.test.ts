import { describe, expect, it } from 'vitest';
import { FakeBridge } from '$bridge/fake';
import { NativeApi, Subscriptions, nativeEvents } from './native-bridge';

const record = { id: 'n1', title: 'T', excerpt: 'E', updatedAt: '42', tags: [], content: '---\npinned: true\n---\n# T' };

describe('NativeApi commands', () => {
  const cases: [string, (api: NativeApi) => Promise<unknown>, string, Record<string, unknown>][] = [
    ['initialize', (api) => api.initializeNotesStore(), 'initialize_notes_store', {}],
    ['read', (api) => api.readNote('n1'), 'read_note', { id: 'n1' }],
    ['write', (api) => api.writeNoteFile('n1', 'x'), 'write_note_file', { id: 'n1', content: 'x' }],
    ['pin write', (api) => api.writeNotePreserveMtime('n1', 'x'), 'write_note_preserve_mtime', { id: 'n1', content: 'x' }],
    ['sync base', (api) => api.setSyncBase('n1', 'x'), 'set_sync_base', { id: 'n1', content: 'x' }],
    ['version read', (api) => api.readNoteVersion('n1', 'v'), 'read_note_version', { id: 'n1', versionId: 'v' }],
    [
      'version restore',
      (api) => api.restoreNoteVersion('n1', 'v', 'now'),
      'restore_note_version',
      { id: 'n1', versionId: 'v', currentContent: 'now' }
    ],
    ['lights', (api) => api.setTrafficLightsVisible(false), 'set_traffic_lights_visible', { visible: false }],
    ['tags write', (api) => api.writeTagCustomization('{}'), 'write_tag_customization', { content: '{}' }],
    [
      'hand-over',
      (api) => api.holdPendingEdits({ n1: 'x', n2: null }, { id: 'n1', anchor: 1, head: 2 }),
      'hold_pending_edits',
      { texts: { n1: 'x', n2: null }, place: { id: 'n1', anchor: 1, head: 2 } }
    ],
    ['window size', (api) => api.setSize({ width: 1320, height: 800 }), 'plugin:window|set_size', { width: 1320, height: 800 }],
    ['window theme', (api) => api.setWindowTheme('auto', 'dark'), 'plugin:window|set_theme', { setting: 'auto', scheme: 'dark' }],
    [
      'chrome',
      (api) => api.setChrome({ pane: 'notes', backLabel: 'Tags' }),
      'plugin:glass-back|set_chrome',
      { pane: 'notes', backLabel: 'Tags', restorable: false, pinned: false }
    ]
  ];

  it.each(cases)('%s sends its command with its argument keys', async (_, run, command, args) => {
    const bridge = new FakeBridge();
    await run(new NativeApi({ bridge })).catch(() => undefined);
    expect(bridge.calls).toEqual([{ command, args }]);
  });

  it('normalises every record and tolerates missing snapshot lists', async () => {
    const bridge = new FakeBridge({
      handlers: { initialize_notes_store: { path: '/n', notes: [record] }, archive_note_file: { moved: true, note: record } }
    });
    const api = new NativeApi({ bridge });
    const snapshot = await api.initializeNotesStore();
    expect(snapshot.notes[0]).toMatchObject({ id: 'n1', updatedAt: 42, pinned: true });
    expect(snapshot).toMatchObject({ archivedNotes: [], recentlyDeletedNotes: [], icloudPlaceholders: 0 });
    expect((await api.archiveNoteFile('n1')).note?.updatedAt).toBe(42);
  });

  it('rejects with the bare error text, except where failures are swallowed', async () => {
    const bridge = new FakeBridge({ failures: { write_note_file: 'Could not write note file: full', set_sync_base: 'Invalid note id' } });
    const api = new NativeApi({ bridge });
    await expect(api.writeNoteFile('n', 'x')).rejects.toBe('Could not write note file: full');
    await expect(api.setSyncBase('n', 'x')).resolves.toBeUndefined();
  });

  it('skips the window operations on the mobile path and reports full screen', async () => {
    const bridge = new FakeBridge();
    const api = new NativeApi({ bridge, isMobile: () => true });
    await api.startDragging();
    await api.setSize({ width: 1, height: 1 });
    await api.destroyWindow();
    await api.setWindowTheme('dark', 'dark');
    expect(await api.isFullscreen()).toBe(true);
    expect(bridge.calls).toEqual([]);
  });
});

describe('Subscriptions', () => {
  it('delivers normalised events and ends late registrations at once', async () => {
    const bridge = new FakeBridge();
    const api = new NativeApi({ bridge });
    const seen: unknown[] = [];
    const subscriptions = new Subscriptions();
    subscriptions.add(api.onNoteChanged((note) => seen.push(note.updatedAt)));
    await Promise.resolve();
    bridge.emit(nativeEvents.noteChanged, record);
    expect(seen).toEqual([42]);
    const late = api.onNoteRemoved(() => seen.push('removed'));
    subscriptions.add(late);
    subscriptions.close();
    await late;
    await Promise.resolve();
    expect(bridge.listenerCount(nativeEvents.noteChanged)).toBe(0);
    expect(bridge.listenerCount(nativeEvents.noteRemoved)).toBe(0);
  });
});
