import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { noteBody } from './front-matter';
import { hasCrlfLineEnds, StoredLineEnds } from './line-ends';
import { saveDelayMs } from './save-queue';
import { workspaceHarness } from './testing/workspace-harness';

const id = '0190a000-0000-7000-8000-00000000000c';
const crlf = (...lines: string[]) => `---\nid: ${id}\ntags: []\n---\n${lines.join('\r\n')}`;

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('the line ends the store keeps', () => {
  // The same cases as the store's own table (tests/store/note/line_ends_test.cc).
  it.each([
    ['every line CR LF', 'a\r\nb\r\n', true],
    ['every line LF', 'a\nb\n', false],
    ['more CR LF than LF', 'a\r\nb\r\nc\n', true],
    ['as many of each', 'a\r\nb\nc', false],
    ['more LF than CR LF', 'a\r\nb\nc\n', false],
    ['lone CRs do not count', 'a\rb\rc\r\n', true],
    ['one line', 'one line', false],
    ['empty', '', false]
  ])('%s', (_, body, crlf) => {
    expect(hasCrlfLineEnds(body)).toBe(crlf);
  });

  it.each([
    ['a\nb', 'x\r\ny', 'a\r\nb'],
    ['a\nb', 'x\ny', 'a\nb'],
    ['a\nb', 'x\r\ny\r\nz\n', 'a\r\nb'],
    ['a\nb', 'x\r\ny\nz', 'a\nb'],
    ['a\nb', 'one line', 'a\nb']
  ])('%j put into a note stored as %j is %j, also on the next keystroke', (body, stored, expected) => {
    const lineEnds = new StoredLineEnds();
    const text = lineEnds.withBody('n', `---\nid: n\n---\n${stored}`, body);
    expect(text).toBe(`---\nid: n\n---\n${expected}`);
    expect(lineEnds.withBody('n', text, `${body}!`)).toBe(`---\nid: n\n---\n${expected}!`);
  });
});

describe('a note stored with CR LF line ends', () => {
  const seed = (disk: import('./testing/fake-native-store').FakeNativeStore) =>
    disk.seed('Crlf', crlf('# Crlf', '', 'one', 'two'), { mtime: 3000 });

  it('shows an outside change, and a key typed then saves only that line changed', async () => {
    const { store, primary, bridge, disk, wait } = await workspaceHarness({ seed });
    expect(store.panes.selectedNoteId).toBe(id);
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
    await store.editing.flushOpenEditors();
    expect(bridge.callsOf('write_note_file')).toHaveLength(0);
  });
});
