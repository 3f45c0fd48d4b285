/// Due dates of task lines: "!" tokens that name a day ("!2026-03-05",
/// "!tomorrow", "!next friday", "!mar 5"). A due date means 23:59 local time
/// on its day.
import { EditorSelection, Prec, StateEffect, type Extension } from '@codemirror/state';
import { EditorView, ViewPlugin, WidgetType, keymap } from '@codemirror/view';
import { matchTaskLine } from '../model/task-line';
import { overlapsCode } from './code-spans';
import type { CommandTarget } from './formatting';

export type DueUrgency = 'done' | 'overdue' | 'near' | 'far';

/// One due token of a task line, in document positions.
export interface DueToken {
  from: number;
  to: number;
  /// Display text; present for absolute tokens only.
  label?: string;
  urgency: DueUrgency;
}

/// Makes the live preview rebuild its decorations (urgencies change with
/// the day).
export const dueRefreshEffect = StateEffect.define<null>();

const nearMs = 172_800_000;
const end = String.raw`(?=[\s.,;:]|$)`;
const weekdays = ['sunday', 'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday'];
const months: [number, string][] = [
  [0, 'january'],
  [0, 'jan'],
  [1, 'february'],
  [1, 'feb'],
  [2, 'march'],
  [2, 'mar'],
  [3, 'april'],
  [3, 'apr'],
  [4, 'may'],
  [5, 'june'],
  [5, 'jun'],
  [6, 'july'],
  [6, 'jul'],
  [7, 'august'],
  [7, 'aug'],
  [8, 'september'],
  [8, 'sept'],
  [8, 'sep'],
  [9, 'october'],
  [9, 'oct'],
  [10, 'november'],
  [10, 'nov'],
  [11, 'december'],
  [11, 'dec']
];
const monthIndex = new Map(months.map(([index, name]) => [name, index]));

// The token forms, in their order of precedence; each source matches the
// token without its terminator.
const absoluteSource = String.raw`!\d{4}-\d{2}-\d{2}(?:T\d{2}:\d{2})?`;
const relativeSources = [
  '!(?:today|tonight)',
  '!tomorrow',
  '!next week',
  `!(?:next )?(?:${weekdays.join('|')})`,
  String.raw`!(?:${months.map(([, name]) => name).join('|')}) \d{1,2}(?:,? \d{4})?`
];
const formSources = [absoluteSource, ...relativeSources];
const searchForms = formSources.map((source) => new RegExp(source + end, 'gi'));
const relativeSearchForms = searchForms.slice(1);
const absoluteSearch = searchForms[0];
// Index of the month-and-day form among the relative forms.
const monthDayForm = relativeSources.length - 1;
const absoluteExact = /^(\d{4})-(\d{2})-(\d{2})(?:t\d{2}:\d{2})?$/;
const monthDayExact = /^([a-z]+) (\d{1,2})(?:,? (\d{4}))?$/;

function localDay(year: number, month: number, day: number): Date | null {
  const date = new Date(year, month, day);
  if (date.getFullYear() !== year || date.getMonth() !== month || date.getDate() !== day) return null;
  return date;
}

function dueOf(date: Date): number {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate(), 23, 59, 0, 0).getTime();
}

function daysFrom(now: number, days: number): number {
  const today = new Date(now);
  return dueOf(new Date(today.getFullYear(), today.getMonth(), today.getDate() + days));
}

/// The due instant of a token ("!2026-03-05", "!tomorrow", …) relative to
/// `now`, or null when the text is no due date.
export function parseDueToken(text: string, now: number = Date.now()): number | null {
  const word = text.replace(/^!/, '').trim().toLowerCase();
  const absolute = absoluteExact.exec(word);
  if (absolute) {
    const date = localDay(Number(absolute[1]), Number(absolute[2]) - 1, Number(absolute[3]));
    return date ? dueOf(date) : null;
  }
  if (word === 'today' || word === 'tonight') return daysFrom(now, 0);
  if (word === 'tomorrow') return daysFrom(now, 1);
  if (word === 'next week') return daysFrom(now, 7);
  const weekday = weekdays.indexOf(word.replace(/^next /, ''));
  if (weekday >= 0) {
    const ahead = (weekday - new Date(now).getDay() + 7) % 7;
    return daysFrom(now, ahead === 0 ? 7 : ahead);
  }
  const monthDay = monthDayExact.exec(word);
  const month = monthDay ? monthIndex.get(monthDay[1]) : undefined;
  if (!monthDay || month === undefined) return null;
  const day = Number(monthDay[2]);
  if (monthDay[3]) {
    const date = localDay(Number(monthDay[3]), month, day);
    return date ? dueOf(date) : null;
  }
  const year = new Date(now).getFullYear();
  let best: number | null = null;
  for (const candidate of [year - 1, year, year + 1]) {
    const date = localDay(candidate, month, day);
    if (!date) continue;
    const due = dueOf(date);
    if (best === null || Math.abs(due - now) < Math.abs(best - now)) best = due;
  }
  return best;
}

/// Whether the token text is an absolute date ("!2026-03-05").
export function isAbsoluteDueToken(text: string): boolean {
  return absoluteExact.test(text.replace(/^!/, '').trim().toLowerCase());
}

/// "overdue" once the due instant has passed, "near" within 48 hours, else
/// "far".
export function urgencyForDue(due: number, now: number = Date.now()): Exclude<DueUrgency, 'done'> {
  const left = due - now;
  if (left < 0) return 'overdue';
  return left <= nearMs ? 'near' : 'far';
}

function midnight(time: number): number {
  const date = new Date(time);
  return new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
}

/// The label of an absolute token: "!today", "!tomorrow", else the day in
/// the user's locale ("!Mar 5", with the year when it is not this year).
/// Undefined for any other token.
export function labelForDue(token: string, due: number, now: number = Date.now()): string | undefined {
  if (!isAbsoluteDueToken(token)) return undefined;
  const days = Math.round((midnight(due) - midnight(now)) / 86_400_000);
  if (days === 0) return '!today';
  if (days === 1) return '!tomorrow';
  const dueDate = new Date(due);
  const options: Intl.DateTimeFormatOptions = { month: 'short', day: 'numeric' };
  if (dueDate.getFullYear() !== new Date(now).getFullYear()) options.year = 'numeric';
  return '!' + dueDate.toLocaleDateString(undefined, options);
}

/// A token form's match in a line, in document positions.
export interface DueMatch {
  from: number;
  to: number;
  text: string;
  /// Index of the form among the forms searched, in table order.
  form: number;
}

function matchesOf(forms: readonly RegExp[], text: string, offset: number): DueMatch[] {
  const found: DueMatch[] = [];
  forms.forEach((form, index) => {
    form.lastIndex = 0;
    for (let match = form.exec(text); match; match = form.exec(text)) {
      found.push({ from: offset + match.index, to: offset + match.index + match[0].length, text: match[0], form: index });
    }
  });
  return found;
}

/// The matches of the relative forms in `text` (at document position
/// `offset`), by position, the earlier form first on equal starts.
export function relativeDueMatches(text: string, offset: number): DueMatch[] {
  return matchesOf(relativeSearchForms, text, offset).sort((a, b) => a.from - b.from || a.form - b.form);
}

/// Whether a match is a month and day without a year ("!mar 5").
export function isYearlessMonthDay(match: DueMatch): boolean {
  return match.form === monthDayForm && !/\d{4}$/.test(match.text);
}

/// The one due token shown on a task line (`lineFrom` is its document
/// position): the accepted match that starts first, the earlier form on
/// equal starts. Null for a line that is no task or has no token.
export function findDueToken(lineText: string, lineFrom: number, now: number = Date.now()): DueToken | null {
  if (!lineText.includes('!')) return null;
  const task = matchTaskLine(lineText);
  if (!task) return null;
  let best: (DueMatch & { due: number }) | null = null;
  for (const match of matchesOf(searchForms, lineText.slice(task.contentFrom), lineFrom + task.contentFrom)) {
    const due = parseDueToken(match.text, now);
    if (due === null) continue;
    if (!best || match.from < best.from || (match.from === best.from && match.form < best.form)) best = { ...match, due };
  }
  if (!best) return null;
  return {
    from: best.from,
    to: best.to,
    label: labelForDue(best.text, best.due, now),
    urgency: task.checked ? 'done' : urgencyForDue(best.due, now)
  };
}

/// The spans of the absolute tokens that parse on a task line, done or not.
export function absoluteDueSpans(lineText: string, lineFrom: number): { from: number; to: number }[] {
  if (!lineText.includes('!')) return [];
  const task = matchTaskLine(lineText);
  if (!task) return [];
  return matchesOf([absoluteSearch], lineText.slice(task.contentFrom), lineFrom + task.contentFrom)
    .filter((match) => parseDueToken(match.text) !== null)
    .map(({ from, to }) => ({ from, to }));
}

function pad(value: number, width: number): string {
  return String(value).padStart(width, '0');
}

/// "!YYYY-MM-DD" of a due instant.
export function absoluteDueText(due: number): string {
  const date = new Date(due);
  return `!${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1, 2)}-${pad(date.getDate(), 2)}`;
}

/// Milliseconds until 00:00:01 of the next local day, at least 1,000.
export function untilNextDay(now: number = Date.now()): number {
  const date = new Date(now);
  const next = new Date(date.getFullYear(), date.getMonth(), date.getDate() + 1, 0, 0, 1).getTime();
  return Math.max(1000, next - now);
}

/// Dispatches `dueRefreshEffect` just after every local midnight.
export const midnightRefresh = ViewPlugin.fromClass(
  class {
    timer: ReturnType<typeof setTimeout>;
    constructor(readonly view: EditorView) {
      this.timer = this.schedule();
    }
    schedule(): ReturnType<typeof setTimeout> {
      return setTimeout(() => {
        this.view.dispatch({ effects: dueRefreshEffect.of(null) });
        this.timer = this.schedule();
      }, untilNextDay());
    }
    destroy() {
      clearTimeout(this.timer);
    }
  }
);

/// Backspace or Delete next to or inside absolute due tokens deletes each
/// token whole. Declines unless every range is a cursor touching one such
/// token outside code on its line, and on a read-only state.
export function deleteDueToken(view: CommandTarget, forward: boolean): boolean {
  const { state } = view;
  if (state.readOnly) return false;
  const spans: { from: number; to: number }[] = [];
  for (const range of state.selection.ranges) {
    if (!range.empty) return false;
    const line = state.doc.lineAt(range.head);
    const pos = range.head;
    const span = absoluteDueSpans(line.text, line.from).find(
      (token) =>
        (forward ? token.from <= pos && pos < token.to : token.from < pos && pos <= token.to) &&
        !overlapsCode(state, token.from, token.to)
    );
    if (!span) return false;
    spans.push(span);
  }
  const deleted = new Set<number>();
  const edit = state.changeByRange((range) => {
    const span = spans[state.selection.ranges.indexOf(range)];
    // Two cursors on one token delete it once.
    const first = !deleted.has(span.from);
    deleted.add(span.from);
    return { changes: first ? { from: span.from, to: span.to } : [], range: EditorSelection.cursor(span.from) };
  });
  view.dispatch(state.update(edit, { userEvent: forward ? 'delete.forward' : 'delete.backward', scrollIntoView: true }));
  return true;
}

/// The due-date deletion keys, ahead of every other binding.
export const dueDeletionKeys: Extension = Prec.highest(
  keymap.of([
    { key: 'Backspace', run: (view) => deleteDueToken(view, false) },
    { key: 'Delete', run: (view) => deleteDueToken(view, true) }
  ])
);

/// The label that stands in for an absolute due token.
export class DueLabelWidget extends WidgetType {
  constructor(
    readonly label: string,
    readonly to: number,
    readonly urgency: DueUrgency
  ) {
    super();
  }

  eq(other: DueLabelWidget): boolean {
    return other.label === this.label && other.to === this.to && other.urgency === this.urgency;
  }

  toDOM(view: EditorView): HTMLElement {
    const span = document.createElement('span');
    span.className = `cm-task-due cm-task-due-${this.urgency} cm-task-due-label`;
    span.textContent = this.label;
    span.addEventListener('mousedown', (event) => {
      event.preventDefault();
      event.stopPropagation();
      view.dispatch({ selection: EditorSelection.cursor(Math.min(this.to, view.state.doc.length)) });
      view.focus();
    });
    return span;
  }

  ignoreEvent(): boolean {
    return true;
  }
}
