/// Date groups of the note list and the dates shown beside notes, in local
/// time. Texts are English whatever the web view's locale.

const locale = 'en-US';
const dayMs = 86_400_000;

const monthName = new Intl.DateTimeFormat(locale, { month: 'long' });
const monthDay = new Intl.DateTimeFormat(locale, { month: 'short', day: 'numeric' });
const timeOfDay = new Intl.DateTimeFormat(locale, { hour: 'numeric', minute: '2-digit', hour12: true });

/// A section of the note list.
export interface DateGroup {
  /// Stable identifier: "today", "yesterday", "previous-7", "month-2026-4", "year-2025".
  key: string;
  /// Display text.
  label: string;
}

function startOfDay(time: number): Date {
  const date = new Date(time);
  return new Date(date.getFullYear(), date.getMonth(), date.getDate());
}

/// Whether both times fall on one local day.
export function sameDay(a: number, b: number): boolean {
  return startOfDay(a).getTime() === startOfDay(b).getTime();
}

/// The list section of a note updated at `time`, seen at `now`.
export function noteDateGroup(time: number, now: number = Date.now()): DateGroup {
  const day = startOfDay(time);
  // Rounded, so that a daylight-saving hour does not shift the count.
  const days = Math.round((startOfDay(now).getTime() - day.getTime()) / dayMs);
  if (days <= 0) return { key: 'today', label: 'Today' };
  if (days === 1) return { key: 'yesterday', label: 'Yesterday' };
  if (days <= 7) return { key: 'previous-7', label: 'Previous 7 Days' };
  const year = day.getFullYear();
  if (year === new Date(now).getFullYear()) {
    return { key: `month-${year}-${day.getMonth()}`, label: monthName.format(day) };
  }
  return { key: `year-${year}`, label: String(year) };
}

/// A date group with the times that fall in it: from `start` (inclusive)
/// to `end` (exclusive), in milliseconds.
export interface DateGroupSpan extends DateGroup {
  start: number;
  end: number;
}

/// The date group of `time` seen at `now` and all the times that share it,
/// so that a list can group a run of times with two comparisons each.
export function noteDateGroupSpan(time: number, now: number = Date.now()): DateGroupSpan {
  const group = noteDateGroup(time, now);
  const today = startOfDay(now);
  const dayBefore = (days: number) => new Date(today.getFullYear(), today.getMonth(), today.getDate() - days).getTime();
  const previous7 = dayBefore(7);
  if (group.key === 'today') return { ...group, start: today.getTime(), end: Infinity };
  if (group.key === 'yesterday') return { ...group, start: dayBefore(1), end: today.getTime() };
  if (group.key === 'previous-7') return { ...group, start: previous7, end: dayBefore(1) };
  const day = startOfDay(time);
  if (group.key.startsWith('month-')) {
    const start = new Date(day.getFullYear(), day.getMonth(), 1).getTime();
    return { ...group, start, end: Math.min(previous7, new Date(day.getFullYear(), day.getMonth() + 1, 1).getTime()) };
  }
  const start = new Date(day.getFullYear(), 0, 1).getTime();
  return { ...group, start, end: Math.min(previous7, new Date(day.getFullYear() + 1, 0, 1).getTime()) };
}

/// "9:42 AM" for a time of today, else "May 17" (never with the year).
export function formatNoteDate(time: number, now: number = Date.now()): string {
  if (!sameDay(time, now)) return monthDay.format(time);
  // Built from parts: engines differ on the space before the day period.
  const parts = timeOfDay.formatToParts(time);
  const part = (type: Intl.DateTimeFormatPartTypes) => parts.find((p) => p.type === type)?.value ?? '';
  return `${part('hour')}:${part('minute')} ${part('dayPeriod')}`;
}
