import { afterEach, describe, expect, it, vi } from 'vitest';
import { FakeBridge, installFakeBridge } from './fake';
import { nativeBridge } from './index';

afterEach(() => {
  delete window.__solvaneNative;
  vi.restoreAllMocks();
});

describe('FakeBridge invoke', () => {
  it('answers by fixed value, by handler, or with null; logs every call through JSON', async () => {
    const bridge = new FakeBridge({
      handlers: {
        read_tag_customization: '{}',
        read_note: (args: Record<string, unknown>) => ({ id: args.id, when: new Date(0) })
      }
    });
    await expect(bridge.invoke('read_tag_customization')).resolves.toBe('{}');
    await expect(bridge.invoke('read_note', { id: 'n', skip: undefined })).resolves.toEqual({ id: 'n', when: '1970-01-01T00:00:00.000Z' });
    await expect(bridge.invoke('set_sync_base', { id: 'n', content: 'x' })).resolves.toBeNull();
    expect(bridge.calls).toEqual([
      { command: 'read_tag_customization', args: {} },
      { command: 'read_note', args: { id: 'n' } },
      { command: 'set_sync_base', args: { id: 'n', content: 'x' } }
    ]);
    expect(bridge.callsOf('read_note')).toHaveLength(1);
  });

  it('gives answers that the page cannot share with the test', async () => {
    const record = { tags: ['a'] };
    const bridge = new FakeBridge({ handlers: { read_note: record } });
    const answer = (await bridge.invoke('read_note')) as typeof record;
    answer.tags.push('b');
    expect(record.tags).toEqual(['a']);
  });

  it.each([
    ['a failure', new FakeBridge({ failures: { note_stats: 'permission denied' } })],
    ['a handler that throws an Error', new FakeBridge({ handlers: { note_stats: () => { throw new Error('permission denied'); } } })],
    ['a handler that throws a text', new FakeBridge({ handlers: { note_stats: () => { throw 'permission denied'; } } })],
    ['a handler that rejects', new FakeBridge({ handlers: { note_stats: () => Promise.reject(new Error('permission denied')) } })]
  ])('rejects with the bare error text for %s', async (_, bridge) => {
    await expect(bridge.invoke('note_stats', { id: 'n' })).rejects.toBe('permission denied');
  });

  it('answers again once a failure is replaced by an answer', async () => {
    const bridge = new FakeBridge().fail('write_note_file', 'disk full');
    await expect(bridge.invoke('write_note_file')).rejects.toBe('disk full');
    bridge.answer('write_note_file', { id: 'n' });
    await expect(bridge.invoke('write_note_file')).resolves.toEqual({ id: 'n' });
  });
});

describe('FakeBridge holds', () => {
  it('keeps an answer back until the test settles it, one call per hold', async () => {
    const bridge = new FakeBridge({ handlers: { write_note_file: (args: Record<string, unknown>) => ({ saved: args.content }) } });
    const first = bridge.hold('write_note_file');
    const second = bridge.hold('write_note_file');
    const third = bridge.hold('write_note_file');
    const answers: unknown[] = [];
    const calls = ['a', 'b', 'c', 'd'].map((content, i) =>
      bridge.invoke('write_note_file', { content }).then(
        (value) => (answers[i] = value),
        (error) => (answers[i] = `error: ${error}`)
      )
    );
    await expect(first.arrived).resolves.toEqual({ command: 'write_note_file', args: { content: 'a' } });
    await calls[3];
    expect(answers).toEqual([undefined, undefined, undefined, { saved: 'd' }]);

    second.reject('busy');
    third.release();
    first.resolve({ held: true });
    await Promise.all(calls);
    expect(answers).toEqual([{ held: true }, 'error: busy', { saved: 'c' }, { saved: 'd' }]);
  });

  it('answers at once when settled before the call arrives', async () => {
    const bridge = new FakeBridge();
    bridge.hold('read_note').resolve('early');
    await expect(bridge.invoke('read_note')).resolves.toBe('early');
  });
});

describe('FakeBridge events', () => {
  it('delivers events to current listeners only, each handler once', async () => {
    const bridge = new FakeBridge();
    const seen: unknown[] = [];
    const handler = (payload: unknown) => seen.push(payload);
    const unlisten = await bridge.listen('solvane:note-changed', handler);
    await bridge.listen('solvane:note-changed', handler);
    expect(bridge.listenerCount('solvane:note-changed')).toBe(1);
    expect(bridge.emit('solvane:note-changed', { id: 'n' })).toBe(1);
    expect(bridge.emit('solvane:note-removed', 'stem')).toBe(0);
    unlisten();
    unlisten();
    expect(bridge.emit('solvane:note-changed', { id: 'm' })).toBe(0);
    expect(bridge.listenerCount('solvane:note-changed')).toBe(0);
    expect(seen).toEqual([{ id: 'n' }]);
  });

  it('keeps calling listeners after one throws, with a null payload by default', async () => {
    const bridge = new FakeBridge();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const seen: unknown[] = [];
    await bridge.listen('open-settings', () => {
      throw new Error('listener failed');
    });
    await bridge.listen('open-settings', (payload) => seen.push(payload));
    expect(bridge.emit('open-settings')).toBe(2);
    expect(seen).toEqual([null]);
    expect(console.error).toHaveBeenCalledOnce();
  });
});

describe('installFakeBridge', () => {
  it('becomes the page bridge and can be replaced', async () => {
    const first = installFakeBridge({ handlers: { read_tag_customization: '{"a":1}' } });
    expect(nativeBridge()).toBe(first);
    await expect(nativeBridge().invoke('read_tag_customization')).resolves.toBe('{"a":1}');
    const second = installFakeBridge();
    expect(nativeBridge()).toBe(second);
  });
});
