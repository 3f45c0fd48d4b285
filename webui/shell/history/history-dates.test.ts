import { describe, expect, it } from 'vitest';
import { deltaText, relativeVersionTime, shortDateTime, timelineTime, wordCountText } from './history-dates';

// Tuesday, May 19 2026, 21:00 in UTC (the tests run in UTC).
const now = Date.UTC(2026, 4, 19, 21, 0);
const minutes = (m: number) => now - m * 60_000;

describe('relativeVersionTime', () => {
  it.each<[string, number, string]>([
    ['30 seconds ago', now - 30_000, 'Just now'],
    ['in the future', now + 3_600_000, 'Just now'],
    ['89 seconds ago', now - 89_000, 'Just now'],
    ['2 minutes ago', minutes(2), '2 min ago'],
    ['45 minutes ago', minutes(45), '45 min ago'],
    ['59 minutes ago', minutes(59), '59 min ago'],
    ['60 minutes ago', minutes(60), '1h ago'],
    ['150 minutes ago rounds the half up', minutes(150), '3h ago'],
    ['at the start of today', Date.UTC(2026, 4, 19, 0, 0), '21h ago'],
    ['yesterday evening', Date.UTC(2026, 4, 18, 22, 30), 'Yesterday'],
    ['yesterday morning', Date.UTC(2026, 4, 18, 0, 0), 'Yesterday'],
    ['two days ago', Date.UTC(2026, 4, 17, 23, 59), 'May 17'],
    ['last year', Date.UTC(2025, 11, 3, 8, 0), 'Dec 3']
  ])('%s', (_name, time, text) => {
    expect(relativeVersionTime(time, now)).toBe(text);
  });
});

describe('date and count texts', () => {
  it('writes the short and the timeline time with a plain space before the day period', () => {
    const time = Date.UTC(2026, 4, 19, 9, 42);
    expect(shortDateTime(time)).toBe('May 19, 9:42 AM');
    expect(timelineTime(time)).toBe('Tue, May 19, 9:42 AM');
    expect(shortDateTime(Date.UTC(2026, 0, 2, 12, 5))).toBe('Jan 2, 12:05 PM');
  });

  it.each<[number, string]>([
    [0, '0w'],
    [1204, '1,204w']
  ])('word count %d', (words, text) => {
    expect(wordCountText(words)).toBe(text);
  });

  it.each<[number, string]>([
    [5, '+5'],
    [-12, '-12']
  ])('delta %d', (delta, text) => {
    expect(deltaText(delta)).toBe(text);
  });
});
