/// The date and count texts of the version history panel and its bars.
/// Dates are English; counts use the user's locale grouping.

const locale = 'en-US';
const minuteMs = 60_000;

const monthDay = new Intl.DateTimeFormat(locale, { month: 'short', day: 'numeric' });
const weekdayMonthDay = new Intl.DateTimeFormat(locale, { weekday: 'short', month: 'short', day: 'numeric' });
const hourMinute = new Intl.DateTimeFormat(locale, { hour: 'numeric', minute: '2-digit', hour12: true });

// Built from parts: engines differ on the space before the day period.
function clockTime(time: number): string {
  const parts = hourMinute.formatToParts(time);
  const part = (type: Intl.DateTimeFormatPartTypes) => parts.find((each) => each.type === type)?.value ?? '';
  return `${part('hour')}:${part('minute')} ${part('dayPeriod')}`;
}

function dayStart(time: number): number {
  const date = new Date(time);
  return new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
}

/// "May 19, 9:42 AM".
export function shortDateTime(time: number): string {
  return `${monthDay.format(time)}, ${clockTime(time)}`;
}

/// "Tue, May 19, 9:42 AM".
export function timelineTime(time: number): string {
  return `${weekdayMonthDay.format(time)}, ${clockTime(time)}`;
}

/// How long ago a version was saved: "Just now", "45 min ago", "3h ago"
/// (today), "Yesterday", else "May 17". A time in the future is "Just now".
export function relativeVersionTime(time: number, now: number = Date.now()): string {
  const minutes = Math.max(1, Math.round(Math.max(0, now - time) / minuteMs));
  if (minutes < 2) return 'Just now';
  const today = dayStart(now);
  const day = dayStart(time);
  if (day === today) return minutes < 60 ? `${minutes} min ago` : `${Math.round(minutes / 60)}h ago`;
  const yesterday = dayStart(today - 1);
  if (day === yesterday) return 'Yesterday';
  return monthDay.format(time);
}

/// "1,204w".
export function wordCountText(words: number): string {
  return `${words.toLocaleString()}w`;
}

/// A word difference as its chip shows it: "+5", "-12".
export function deltaText(delta: number): string {
  return delta > 0 ? `+${delta}` : String(delta);
}

/// The ISO form of a time for a `time` element's `datetime`.
export function isoTime(time: number): string {
  return new Date(time).toISOString();
}
