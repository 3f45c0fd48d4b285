import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Notices, shortNoticeMs } from './notices.svelte';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const texts = (notices: Notices) => notices.shown.map((notice) => `${notice.key}=${notice.text}`);

describe('notices', () => {
  it('replaces a shown key in place and keeps the order of first appearance', () => {
    const notices = new Notices();
    notices.show('one', { key: 'a', lasting: true });
    notices.show('two', { key: 'b', lasting: true });
    notices.show('one again', { key: 'a', lasting: true });
    expect(texts(notices)).toEqual(['a=one again', 'b=two']);
  });

  it('gives every notice without a key a key of its own', () => {
    const notices = new Notices();
    const first = notices.show('failed');
    const second = notices.show('failed');
    expect(first).not.toBe(second);
    expect(notices.shown).toHaveLength(2);
  });

  it('leaves the list untouched when a shown notice is shown again unchanged', () => {
    const notices = new Notices();
    notices.show('still failing', { key: 'save', lasting: true });
    const list = notices.shown;
    notices.show('still failing', { key: 'save', lasting: true });
    expect(notices.shown).toBe(list);
  });

  it('lets a short notice go after its time, counted from its last showing', () => {
    const notices = new Notices();
    notices.show('Could not export', { key: 'export' });
    vi.advanceTimersByTime(shortNoticeMs - 1);
    notices.show('Could not export again', { key: 'export' });
    vi.advanceTimersByTime(shortNoticeMs - 1);
    expect(texts(notices)).toEqual(['export=Could not export again']);
    vi.advanceTimersByTime(1);
    expect(notices.shown).toEqual([]);
  });

  it('keeps a lasting notice until it is cleared, also when it was short before', () => {
    const notices = new Notices();
    notices.show('short', { key: 'k' });
    notices.show('lasting', { key: 'k', lasting: true });
    vi.advanceTimersByTime(shortNoticeMs * 3);
    expect(texts(notices)).toEqual(['k=lasting']);
    notices.clear('k');
    expect(notices.shown).toEqual([]);
  });

  it.each<[string, boolean, number]>([
    ['a short notice goes when the user closes it', false, 0],
    ['a lasting notice stays, as its cause does', true, 1]
  ])('%s', (_name, lasting, left) => {
    const notices = new Notices();
    notices.show('text', { key: 'k', lasting });
    notices.dismiss('k');
    expect(notices.shown).toHaveLength(left);
  });

  it('keeps its notices but runs no timer after destroy', () => {
    const notices = new Notices();
    notices.show('short', { key: 'k' });
    notices.destroy();
    vi.advanceTimersByTime(shortNoticeMs * 2);
    expect(texts(notices)).toEqual(['k=short']);
  });
});
