import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { normalizeNote, normalizeVersionDetail, normalizeVersionSummary } from './note';

const now = Date.UTC(2026, 4, 19, 12, 0);

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(now);
});
afterEach(() => vi.useRealTimers());

const content = '---\ntags: [a, b]\npinned: yes\n---\n# Derived title\n\nDerived excerpt';

describe('normalizeNote', () => {
  it.each([
    ['a text of digits', '1747650000000', 1747650000000],
    ['leading digits', '12abc', 12],
    ['"0"', '0', 0],
    ['a number', 42, 42],
    ['no digits', 'soon', now],
    ['null', null, now],
    ['a number that is not finite', Number.NaN, now]
  ])('reads updatedAt from %s', (_, updatedAt, expected) => {
    expect(normalizeNote({ id: 'n', content: '', updatedAt }).updatedAt).toBe(expected);
  });

  it('derives what a native record leaves empty and keeps every other field', () => {
    const record = { id: 'n', title: '', excerpt: '', updatedAt: '5', tags: [], content, extra: 1 };
    expect(normalizeNote(record)).toEqual({
      id: 'n',
      title: 'Derived title',
      excerpt: 'Derived excerpt',
      updatedAt: 5,
      tags: ['a', 'b'],
      content,
      pinned: true,
      extra: 1
    });
  });

  it('keeps given values over the content', () => {
    const note = normalizeNote({ id: 'n', title: 'T', excerpt: 'E', updatedAt: 1, tags: ['x'], content, pinned: false });
    expect(note).toMatchObject({ title: 'T', excerpt: 'E', tags: ['x'], pinned: false });
  });

  it('never leaves title or excerpt empty', () => {
    expect(normalizeNote({ id: '', content: '' })).toMatchObject({ title: 'Untitled', excerpt: 'No additional text', tags: [], pinned: false });
  });
});

describe('version normalisers', () => {
  it.each([
    [{ id: 'v', savedAt: '17', title: 'T', excerpt: '', wordCount: 3 }, { id: 'v', savedAt: 17, title: 'T', excerpt: 'No additional text', wordCount: 3 }],
    [{ id: 'v', savedAt: 'x', title: 'T', excerpt: 'E', wordCount: 'many' }, { id: 'v', savedAt: now, title: 'T', excerpt: 'E', wordCount: 0 }],
    [{ id: 'v', savedAt: '9', title: 'T', excerpt: 'E', wordCount: '12' }, { id: 'v', savedAt: 9, title: 'T', excerpt: 'E', wordCount: 12 }]
  ])('normalizeVersionSummary(%j)', (summary, expected) => {
    expect(normalizeVersionSummary(summary)).toEqual(expected);
  });

  it('keeps the content of a detail', () => {
    const detail = { id: 'v', savedAt: '1', title: 'T', excerpt: 'E', wordCount: 1, content: 'text' };
    expect(normalizeVersionDetail(detail)).toEqual({ ...detail, savedAt: 1 });
  });
});
