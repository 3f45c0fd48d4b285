import { afterEach, describe, expect, it, vi } from 'vitest';
import { formatNoteDate, noteDateGroup, noteDateGroupSpan } from './dates';

// Vitest runs with TZ=UTC: local times below are UTC.
const at = (y: number, m: number, d: number, h = 12, min = 0) => new Date(y, m, d, h, min).getTime();

describe('noteDateGroupSpan', () => {
  afterEach(() => {
    vi.unstubAllEnvs();
  });

  // Every half hour over fourteen months before `now`: the group's span
  // holds exactly the times of its key.
  it.each([
    ['UTC', 'UTC', at(2026, 2, 31, 9)],
    ['a daylight-saving change', 'Europe/Berlin', at(2026, 3, 2, 0, 30)],
    ['the first days of a year', 'Europe/Berlin', at(2026, 0, 3, 23, 0)]
  ])('covers the times of its group (%s)', (_, zone, now) => {
    vi.stubEnv('TZ', zone);
    const step = 1_800_000;
    for (let time = now + 2 * step; time > now - 430 * 86_400_000; time -= step) {
      const span = noteDateGroupSpan(time, now);
      expect(span.key).toBe(noteDateGroup(time, now).key);
      expect(time >= span.start && time < span.end, `${new Date(time).toISOString()} in ${span.key}`).toBe(true);
      expect(noteDateGroup(span.start, now).key).toBe(span.key);
      expect(noteDateGroup(span.start - 1, now).key).not.toBe(span.key);
      if (span.end !== Infinity) expect(noteDateGroup(span.end, now).key).not.toBe(span.key);
    }
  });
});

describe('noteDateGroup', () => {
  it.each([
    ['later today', at(2026, 4, 19, 23, 59), at(2026, 4, 19, 0, 1), 'today', 'Today'],
    ['in the future', at(2026, 5, 1), at(2026, 4, 19), 'today', 'Today'],
    ['yesterday just before midnight', at(2026, 4, 18, 23, 59), at(2026, 4, 19, 0, 0), 'yesterday', 'Yesterday'],
    ['two days ago', at(2026, 4, 17), at(2026, 4, 19), 'previous-7', 'Previous 7 Days'],
    ['seven days ago', at(2026, 4, 12, 0, 0), at(2026, 4, 19, 23, 59), 'previous-7', 'Previous 7 Days'],
    ['eight days ago in May', at(2026, 4, 11), at(2026, 4, 19), 'month-2026-4', 'May'],
    ['eight days ago in January', at(2026, 0, 2), at(2026, 0, 10), 'month-2026-0', 'January'],
    ['last year', at(2025, 11, 31), at(2026, 0, 10), 'year-2025', '2025']
  ])('%s', (_, time, now, key, label) => {
    expect(noteDateGroup(time, now)).toEqual({ key, label });
  });

  describe('across a daylight-saving change', () => {
    afterEach(() => {
      vi.unstubAllEnvs();
    });

    it('counts calendar days', () => {
      vi.stubEnv('TZ', 'Europe/Berlin');
      // The clocks went forward on 29 March 2026: that week has 167 hours.
      expect(noteDateGroup(at(2026, 2, 28), at(2026, 3, 4)).key).toBe('previous-7');
      expect(noteDateGroup(at(2026, 2, 27, 23, 30), at(2026, 3, 4, 0, 30)).key).toBe('month-2026-2');
    });
  });
});

describe('formatNoteDate', () => {
  it.each([
    ['this morning', at(2026, 4, 19, 9, 42), at(2026, 4, 19, 18), '9:42 AM'],
    ['just after midnight', at(2026, 4, 19, 0, 5), at(2026, 4, 19, 18), '12:05 AM'],
    ['this evening', at(2026, 4, 19, 21, 7), at(2026, 4, 19, 22), '9:07 PM'],
    ['an earlier day', at(2026, 4, 17, 9, 42), at(2026, 4, 19), 'May 17'],
    ['last year', at(2025, 11, 31), at(2026, 4, 19), 'Dec 31']
  ])('%s', (_, time, now, text) => {
    expect(formatNoteDate(time, now)).toBe(text);
  });
});
