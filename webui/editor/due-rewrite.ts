/// The due-date normaliser: relative due tokens ("!tomorrow") that the user
/// typed become absolute dates ("!2026-03-05") once they are complete.
import { isolateHistory } from '@codemirror/commands';
import type { EditorState, Line, Transaction } from '@codemirror/state';
import { ViewPlugin, type EditorView, type ViewUpdate } from '@codemirror/view';
import { matchTaskLine } from '../model/task-line';
import { overlapsCode } from './code-spans';
import { absoluteDueText, isYearlessMonthDay, parseDueToken, relativeDueMatches } from './due-dates';

interface Span {
  from: number;
  to: number;
}

/// What one pass of the normaliser does.
export interface DueRewritePlan {
  /// The rewrites, by position.
  changes: { from: number; to: number; insert: string }[];
  /// The held lines whose tokens wait until the cursor leaves them.
  waiting: Span[];
}

/// The user event of the rewrites.
export const dueRewriteEvent = 'input.taskDue';

// The lines that touch `ranges`, each once, in order.
function linesOf(state: EditorState, ranges: readonly Span[]): Line[] {
  const { doc } = state;
  const lines: Line[] = [];
  let nextLine = 1;
  for (const range of [...ranges].sort((a, b) => a.from - b.from)) {
    const first = Math.max(nextLine, doc.lineAt(Math.min(range.from, doc.length)).number);
    const last = doc.lineAt(Math.min(range.to, doc.length)).number;
    for (let number = first; number <= last; number++) lines.push(doc.line(number));
    nextLine = Math.max(nextLine, last + 1);
  }
  return lines;
}

/// The rewrites of the relative tokens on the lines that touch `ranges`
/// (default: every line), in task lines that are not done and outside code.
/// A token followed by a space or a tab is rewritten. One that ends its
/// line, and a month and day that a year may still follow ("!mar 5 " at
/// the line end or before digits), is rewritten too unless its line is one
/// of `held` (line numbers where the user may still be typing it); then the
/// line is listed as waiting. A token followed by punctuation is never
/// rewritten, and a read-only text never.
export function dueRewrites(
  state: EditorState,
  now: number = Date.now(),
  ranges: readonly Span[] = [{ from: 0, to: state.doc.length }],
  held: ReadonlySet<number> = new Set()
): DueRewritePlan {
  const plan: DueRewritePlan = { changes: [], waiting: [] };
  if (state.readOnly) return plan;
  for (const line of linesOf(state, ranges)) {
    const { text } = line;
    if (!text.includes('!')) continue;
    const task = matchTaskLine(text);
    if (!task || task.checked) continue;
    let after = -1;
    let waits = false;
    for (const match of relativeDueMatches(text.slice(task.contentFrom), line.from + task.contentFrom)) {
      if (match.from < after) continue;
      const rest = text.slice(match.to - line.from);
      if (rest !== '' && rest[0] !== ' ' && rest[0] !== '\t') continue;
      const due = parseDueToken(match.text, now);
      if (due === null || overlapsCode(state, match.from, match.to)) continue;
      after = match.to;
      const open = rest === '' || (isYearlessMonthDay(match) && /^[ \t]+(\d|$)/.test(rest));
      if (open && held.has(line.number)) waits = true;
      else plan.changes.push({ from: match.from, to: match.to, insert: absoluteDueText(due) });
    }
    if (waits) plan.waiting.push({ from: line.from, to: line.to });
  }
  return plan;
}

// Changes the user made: not undo or redo, which bring back what the user
// chose, and not the rewrites themselves.
function typedByUser(tr: Transaction): boolean {
  return !tr.isUserEvent('undo') && !tr.isUserEvent('redo') && !tr.isUserEvent(dueRewriteEvent);
}

/// Rewrites the relative due tokens on the lines the user changed, in a
/// microtask after the change, as one transaction of its own in the undo
/// history. Tokens that wait (see `dueRewrites`) are rewritten once every
/// cursor has left their line or the editor has lost the focus.
export const dueDateNormalizer = ViewPlugin.fromClass(
  class {
    // Lines still to look at, in positions of `seen`.
    pending: Span[] = [];
    seen: EditorState;
    queued = false;
    destroyed = false;

    constructor(readonly view: EditorView) {
      this.seen = view.state;
    }

    update(update: ViewUpdate) {
      this.seen = update.state;
      for (const tr of update.transactions) {
        if (!tr.docChanged) continue;
        const { changes } = tr;
        this.pending = this.pending.map(({ from, to }) => ({ from: changes.mapPos(from, -1), to: changes.mapPos(to, 1) }));
        if (typedByUser(tr)) changes.iterChangedRanges((_fromA, _toA, from, to) => this.pending.push({ from, to }));
      }
      if (this.pending.length && (update.docChanged || update.selectionSet || update.focusChanged)) this.schedule();
    }

    schedule() {
      if (this.queued) return;
      this.queued = true;
      queueMicrotask(() => {
        this.queued = false;
        if (!this.destroyed) this.rewrite(this.view.hasFocus);
      });
    }

    rewrite(focused: boolean) {
      const { state } = this.view;
      // The positions belong to the state last seen.
      if (state !== this.seen) return;
      const held = new Set<number>();
      if (focused) for (const range of state.selection.ranges) held.add(state.doc.lineAt(range.head).number);
      const { changes, waiting } = dueRewrites(state, Date.now(), this.pending, held);
      this.pending = waiting;
      if (changes.length) {
        this.view.dispatch({ changes, userEvent: dueRewriteEvent, annotations: isolateHistory.of('full') });
      }
    }

    destroy() {
      this.destroyed = true;
    }
  },
  {
    // At once, before whatever took the focus acts (a click on another note
    // swaps the editor's state).
    eventHandlers: {
      blur() {
        if (this.pending.length) this.rewrite(false);
      }
    }
  }
);
