import { afterEach, describe, expect, it, vi } from 'vitest';
import { newNoteId, newTabId } from './ids';

afterEach(() => vi.useRealTimers());

describe('newNoteId', () => {
  it('is a version 7 UUID carrying the time in milliseconds', () => {
    vi.useFakeTimers();
    vi.setSystemTime(0x0190_a1b2_c3d4);
    for (let i = 0; i < 50; i++) {
      const id = newNoteId();
      expect(id).toMatch(/^0190a1b2-c3d4-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    }
  });

  it('sorts ids of later milliseconds after earlier ones', () => {
    vi.useFakeTimers();
    const ids = [1, 255, 256, 65_536, Date.UTC(2026, 4, 19), 2 ** 47].map((time) => {
      vi.setSystemTime(time);
      return newNoteId();
    });
    expect([...ids].sort()).toEqual(ids);
  });
});

describe('newTabId', () => {
  it('is the prefix, the time and a random base-36 part', () => {
    vi.useFakeTimers();
    vi.setSystemTime(1700000000000);
    expect(newTabId()).toMatch(/^tab-1700000000000-[0-9a-z]{10}$/);
    expect(newTabId('pane')).toMatch(/^pane-1700000000000-[0-9a-z]{10}$/);
    const ids = new Set(Array.from({ length: 100 }, () => newTabId()));
    expect(ids.size).toBe(100);
  });
});
