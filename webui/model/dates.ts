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

function sameDay(a: number, b: number): boolean {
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

/// "9:42 AM" for a time of today, else "May 17" (never with the year).
export function formatNoteDate(time: number, now: number = Date.now()): string {
  if (!sameDay(time, now)) return monthDay.format(time);
  // Built from parts: engines differ on the space before the day period.
  const parts = timeOfDay.formatToParts(time);
  const part = (type: Intl.DateTimeFormatPartTypes) => parts.find((p) => p.type === type)?.value ?? '';
  return `${part('hour')}:${part('minute')} ${part('dayPeriod')}`;
}
