import { afterAll, afterEach, beforeAll, describe, expect, test, vi } from 'vitest';
import {
  deleteDueToken,
  findDueToken,
  labelForDue,
  parseDueToken,
  untilNextDay,
  urgencyForDue
} from './due-dates';
import { destroyViews, pressKey, showState, stateFor, targetFor, viewFor } from './test-support';

afterEach(() => {
  destroyViews();
  vi.useRealTimers();
});

// Wednesday 4 March 2026, 10:00 (the tests run in UTC).
const wednesday = Date.parse('2026-03-04T10:00:00Z');
const friday = Date.parse('2026-03-06T10:00:00Z');
const due = (day: string) => Date.parse(`${day}T23:59:00Z`);

describe('parseDueToken', () => {
  test.each([
    ['!2026-03-05', wednesday, '2026-03-05'],
    ['!2026-03-05T14:30', wednesday, '2026-03-05'],
    ['!TODAY', wednesday, '2026-03-04'],
    ['!tonight', wednesday, '2026-03-04'],
    ['!tomorrow', wednesday, '2026-03-05'],
    ['!next week', wednesday, '2026-03-11'],
    ['!friday', wednesday, '2026-03-06'],
    ['!next friday', wednesday, '2026-03-06'],
    ['!friday', friday, '2026-03-13'],
    ['!wednesday', wednesday, '2026-03-11'],
    ['!mar 5', wednesday, '2026-03-05'],
    ['!March 5, 2027', wednesday, '2027-03-05'],
    ['!mar 5 2027', wednesday, '2027-03-05'],
    ['!sept 9', wednesday, '2025-09-09'],
    ['!sept 1', wednesday, '2026-09-01'],
    // The closest of last, this and next year.
    ['!dec 30', Date.parse('2026-01-02T10:00:00Z'), '2025-12-30'],
    ['!jan 2', Date.parse('2026-12-30T10:00:00Z'), '2027-01-02'],
    ['!feb 29 2028', wednesday, '2028-02-29']
  ])('%s', (token, now, day) => {
    expect(parseDueToken(token, now)).toBe(due(day));
  });

  test.each(['!2026-02-30', '!2026-13-01', '!next  week', '!someday', '!feb 30 2026', '!feb 29', '!mar', '!'])('%s is no date', (token) => {
    expect(parseDueToken(token, wednesday)).toBeNull();
  });
});

describe('urgency and labels', () => {
  test.each([
    [wednesday + 30 * 3_600_000, 'near'],
    [wednesday + 172_800_000, 'near'],
    [wednesday + 49 * 3_600_000, 'far'],
    [due('2026-03-04'), 'near'],
    [wednesday - 1, 'overdue']
  ])('due %d', (instant, urgency) => {
    expect(urgencyForDue(instant, wednesday)).toBe(urgency);
  });

  test('a task due today is overdue after 23:59', () => {
    expect(urgencyForDue(due('2026-03-04'), Date.parse('2026-03-04T23:59:30Z'))).toBe('overdue');
  });

  test.each([
    ['!2026-03-04', '!today'],
    ['!2026-03-05', '!tomorrow'],
    ['!2026-03-06', '!Mar 6'],
    ['!2026-03-03', '!Mar 3'],
    ['!2027-03-05', '!Mar 5, 2027']
  ])('%s reads %s', (token, label) => {
    expect(labelForDue(token, parseDueToken(token)!, wednesday)).toBe(label);
  });

  test('relative tokens have no label', () => {
    expect(labelForDue('!tomorrow', due('2026-03-05'), wednesday)).toBeUndefined();
  });

  test('the refresh comes just after the next midnight', () => {
    expect(untilNextDay(Date.parse('2026-03-04T23:00:00Z'))).toBe(3_601_000);
    expect(untilNextDay(Date.parse('2026-03-05T00:00:00.500Z'))).toBe(86_400_500);
  });
});

describe('findDueToken', () => {
  test.each([
    ['- [ ] call !2026-03-05 now', { from: 11, to: 22, label: '!tomorrow', urgency: 'near' }],
    ['- [x] call !2026-03-09', { from: 11, to: 22, label: '!Mar 9', urgency: 'done' }],
    ['- [ ] call !tomorrow', { from: 11, to: 20, label: undefined, urgency: 'near' }],
    ['- [ ] !mar 20, then !tomorrow', { from: 6, to: 13, label: undefined, urgency: 'far' }],
    ['- [ ] !next friday.', { from: 6, to: 18, label: undefined, urgency: 'far' }],
    ['1. [ ] a !2026-03-01', { from: 9, to: 20, label: '!Mar 1', urgency: 'overdue' }]
  ])('%j', (line, token) => {
    expect(findDueToken(line, 0, wednesday)).toEqual(token);
  });

  test.each(['call !tomorrow', '- [ ] call !tomorrows', '- [ ] !2026-02-30', '- [ ] a!someday', '- [ ] !tomorrow-ish'])(
    '%j has none',
    (line) => {
      expect(findDueToken(line, 0, wednesday)).toBeNull();
    }
  );
});

describe('deleting a date token', () => {
  test.each([
    [false, '- [ ] call !2026-03-05| now', '- [ ] call | now'],
    [false, '- [ ] call !2026-03|-05 now', '- [ ] call | now'],
    [true, '- [ ] call |!2026-03-05 now', '- [ ] call | now'],
    [true, '- [ ] call !20|26-03-05 now', '- [ ] call | now'],
    [false, '- [ ] a !2026-03-05|\n- [ ] b !2026-03-06|', '- [ ] a |\n- [ ] b |'],
    [false, '- [ ] a !2026-03-05| !2026-03-05|', '- [ ] a | |'],
    [false, '- [x] a !2026-03-05|', '- [x] a |']
  ])('forward %s on %j', (forward, fixture, expected) => {
    const target = targetFor(fixture);
    expect(deleteDueToken(target, forward)).toBe(true);
    expect(showState(target.state)).toBe(expected);
  });

  test.each([
    [false, '- [ ] call |!2026-03-05 now'],
    [true, '- [ ] call !2026-03-05| now'],
    [false, '- [ ] a !2026-03-05|\n- [ ] b|'],
    [false, '- [ ] a «!2026-03-05»'],
    [false, '- [ ] a !2026-02-30|'],
    [false, 'a !2026-03-05|'],
    // Code is text like any other.
    [false, '```\n- [ ] a !2026-03-05|\n```'],
    [true, '- [ ] a `|!2026-03-05`'],
    [false, '<!--\n- [ ] a !2026-03-05|\n-->']
  ])('forward %s on %j passes the key on', (forward, fixture) => {
    const target = targetFor(fixture);
    expect(deleteDueToken(target, forward)).toBe(false);
    expect(showState(target.state)).toBe(fixture);
  });

  test('declines on a read-only text', () => {
    const target = targetFor('- [ ] a !2026-03-05|', { readOnly: true });
    expect(deleteDueToken(target, false)).toBe(false);
  });

  test('one Backspace after a date deletes it whole', () => {
    const view = viewFor('- [ ] call !2026-03-05|');
    expect(pressKey(view, 'Backspace')).toBe(true);
    expect(showState(view.state)).toBe('- [ ] call |');
  });
});

describe('on a daylight-saving day', () => {
  // Berlin moves its clocks from 02:00 to 03:00 on Sunday 29 March 2026.
  beforeAll(() => {
    vi.stubEnv('TZ', 'Europe/Berlin');
  });
  afterAll(() => {
    vi.unstubAllEnvs();
  });
  const sunday = Date.parse('2026-03-29T00:30:00+01:00');
  const saturday = Date.parse('2026-03-28T23:30:00+01:00');

  test.each([
    ['!today', sunday, '2026-03-29T23:59:00+02:00'],
    ['!tomorrow', sunday, '2026-03-30T23:59:00+02:00'],
    ['!tomorrow', saturday, '2026-03-29T23:59:00+02:00'],
    ['!today', saturday, '2026-03-28T23:59:00+01:00'],
    ['!next week', saturday, '2026-04-04T23:59:00+02:00'],
    ['!sunday', saturday, '2026-03-29T23:59:00+02:00'],
    ['!2026-03-29', saturday, '2026-03-29T23:59:00+02:00']
  ])('%s', (token, now, instant) => {
    expect(parseDueToken(token, now)).toBe(Date.parse(instant));
  });

  test('labels count calendar days across the short day', () => {
    expect(labelForDue('!2026-03-29', parseDueToken('!2026-03-29')!, saturday)).toBe('!tomorrow');
    expect(labelForDue('!2026-03-30', parseDueToken('!2026-03-30')!, saturday)).toBe('!Mar 30');
    expect(labelForDue('!2026-03-29', parseDueToken('!2026-03-29')!, sunday)).toBe('!today');
  });

  test('the refresh comes just after midnight, the short day included', () => {
    expect(untilNextDay(saturday)).toBe(30 * 60_000 + 1000);
    // 00:30 to the next 00:00:01 is 22.5 hours on a 23-hour day.
    expect(untilNextDay(sunday)).toBe(22.5 * 3_600_000 + 1000);
  });
});
