import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { noteBody } from './front-matter';
import { inLineEndsOf } from './line-ends';
import { saveDelayMs } from './save-queue';
import { workspaceHarness } from './testing/workspace-harness';

const id = '0190a000-0000-7000-8000-00000000000c';
const crlf = (...lines: string[]) => `---\nid: ${id}\ntags: []\n---\n${lines.join('\r\n')}`;

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('inLineEndsOf', () => {
  it.each([
    ['a\nb', 'x\r\ny', 'a\r\nb'],
    ['a\nb', 'x\ny', 'a\nb'],
    ['a\nb', 'x\r\ny\nz', 'a\nb'],
    ['a\nb', 'one line', 'a\nb']
  ])('%j in the line ends of %j is %j', (body, stored, expected) => {
    expect(inLineEndsOf(body, stored)).toBe(expected);
  });
});

describe('a note stored with CR LF line ends', () => {
  const seed = (disk: import('./testing/fake-native-store').FakeNativeStore) =>
    disk.seed('Crlf', crlf('# Crlf', '', 'one', 'two'), { mtime: 3000 });

  it('shows an outside change, and a key typed then saves only that line changed', async () => {
    const { store, primary, bridge, disk, wait } = await workspaceHarness({ seed });
    expect(store.selectedNoteId).toBe(id);
    expect(primary.text).toBe('# Crlf\n\none\ntwo');
    disk.writeOutside(id, crlf('# Crlf', '', 'one', 'TWO'));
    await wait();
    expect(primary.text).toBe('# Crlf\n\none\nTWO');
    expect(bridge.callsOf('set_sync_base').at(-1)?.args).toEqual({ id, content: crlf('# Crlf', '', 'one', 'TWO') });
    primary.type('!');
    await wait(saveDelayMs);
    expect(bridge.callsOf('write_note_file').at(-1)?.args).toEqual({ id, content: crlf('!# Crlf', '', 'one', 'TWO') });
    expect(noteBody(disk.text(id)!)).toBe('!# Crlf\r\n\r\none\r\nTWO');
  });

  it('is not written again at a flush point when nothing was typed', async () => {
    const { store, bridge } = await workspaceHarness({ seed });
    await store.flushOpenEditors();
    expect(bridge.callsOf('write_note_file')).toHaveLength(0);
  });
});
