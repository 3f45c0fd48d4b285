import { redo, undo } from '@codemirror/commands';
import type { EditorView } from '@codemirror/view';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, test, vi } from 'vitest';
import { dueRewrites } from './due-rewrite';
import { destroyViews, pressKey, showState, stateFor, viewFor } from './test-support';

// Saturday 28 March 2026, 10:00 in Berlin, the day before its clocks move
// from 02:00 to 03:00.
const saturday = Date.parse('2026-03-28T10:00:00+01:00');

beforeAll(() => {
  vi.stubEnv('TZ', 'Europe/Berlin');
});
afterAll(() => {
  vi.unstubAllEnvs();
});
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(saturday);
});
afterEach(() => {
  destroyViews();
  vi.useRealTimers();
});

describe('dueRewrites', () => {
  test.each([
    ['- [ ] call !tomorrow ', [[11, 20, '!2026-03-29']]],
    ['- [ ] !Next Week\tand !fri ', [[6, 16, '!2026-04-04']]],
    ['- [ ] !mar 5, 2027 x', [[6, 18, '!2027-03-05']]],
    ['- [ ] !mar 5 x', [[6, 12, '!2026-03-05']]],
    ['- [ ] call !tomorrow', [[11, 20, '!2026-03-29']]],
    ['- [ ] call !tomorrow.', []],
    ['- [x] call !tomorrow ', []],
    ['call !tomorrow ', []],
    ['- [ ] a !today \n- [ ] b\n- [ ] c !sunday x', [[8, 14, '!2026-03-28'], [32, 39, '!2026-03-29']]],
    ['```\n- [ ] a !today \n```', []],
    ['- [ ] a `!today ` b', []],
    ['<!--\n- [ ] a !today \n-->', []]
  ])('%j', (doc, rewrites) => {
    const changes = rewrites.map(([from, to, insert]) => ({ from, to, insert }));
    expect(dueRewrites(stateFor(doc), saturday)).toEqual({ changes, waiting: [] });
  });

  test.each([
    // [text, held line, rewrites, waiting lines]
    ['- [ ] call !tomorrow', 1, [], [1]],
    ['- [ ] call !tomorrow', 2, [[11, 20]], []],
    ['- [ ] !mar 5 ', 1, [], [1]],
    ['- [ ] !mar 5 20', 1, [], [1]],
    ['- [ ] !mar 5 2027', 1, [], [1]],
    ['- [ ] !mar 5 x', 1, [[6, 12]], []],
    ['- [ ] !today and !tomorrow', 1, [[6, 12]], [1]],
    ['- [ ] !tomorrow \n- [ ] !today', 2, [[6, 15]], [2]]
  ])('%j with line %d held', (doc, line, rewrites, waiting) => {
    const state = stateFor(doc);
    const plan = dueRewrites(state, saturday, undefined, new Set([line]));
    expect(plan.changes.map(({ from, to }) => [from, to])).toEqual(rewrites);
    expect(plan.waiting.map(({ from }) => state.doc.lineAt(from).number)).toEqual(waiting);
  });

  test('with changed ranges only the lines they touch are looked at', () => {
    const state = stateFor('- [ ] a !today \n- [ ] b\n- [ ] c !sunday x');
    const at = (ranges: { from: number; to: number }[]) => dueRewrites(state, saturday, ranges).changes.map(({ from }) => from);
    expect(at([{ from: 30, to: 30 }])).toEqual([32]);
    expect(at([{ from: 16, to: 17 }])).toEqual([]);
    expect(at([{ from: 40, to: 40 }, { from: 0, to: 1 }])).toEqual([8, 32]);
  });

  test('a read-only text is never rewritten', () => {
    expect(dueRewrites(stateFor('- [ ] !today x', { readOnly: true }), saturday).changes).toEqual([]);
  });
});

type Step = { type: string } | { key: string } | { select: number } | 'blur' | 'undo' | 'redo';

async function settle() {
  await Promise.resolve();
  await Promise.resolve();
}

// Runs the steps on a focused view, letting the deferred rewrite run after
// each, typing one character at a time.
async function run(fixture: string, steps: Step[]): Promise<EditorView> {
  const view = viewFor(fixture);
  view.focus();
  for (const step of steps) {
    if (step === 'blur') view.contentDOM.blur();
    else if (step === 'undo') undo(view);
    else if (step === 'redo') redo(view);
    else if ('key' in step) pressKey(view, step.key);
    else if ('select' in step) view.dispatch({ selection: { anchor: step.select }, userEvent: 'select' });
    else {
      for (const char of step.type) {
        view.dispatch(view.state.replaceSelection(char), { userEvent: 'input.type' });
        await settle();
      }
    }
    await settle();
  }
  return view;
}

describe('the normaliser in a view', () => {
  test.each<[string, string, Step[], string]>([
    ['a space after the token', '- [ ] call !tomorrow|', [{ type: ' ' }], '- [ ] call !2026-03-29 |'],
    ['the cursor still at the line end', '- [ ] call !tomorro|', [{ type: 'w' }], '- [ ] call !tomorrow|'],
    ['Enter at the line end', '- [ ] call !tomorro|', [{ type: 'w' }, { key: 'Enter' }], '- [ ] call !2026-03-29\n- [ ] |'],
    ['the cursor moved to another line', '- [ ] call !tomorro|\nnext', [{ type: 'w' }, { select: 25 }], '- [ ] call !2026-03-29\nnext|'],
    ['the cursor moved along the line', '- [ ] call !tomorro|', [{ type: 'w' }, { select: 2 }], '- |[ ] call !tomorrow'],
    ['the editor lost the focus', '- [ ] call !tomorro|', [{ type: 'w' }, 'blur'], '- [ ] call !2026-03-29|'],
    ['a month and day, then its year', '- [ ] !mar 5|', [{ type: ' 2027 ' }], '- [ ] !2027-03-05 |'],
    ['a month and day, left without a year', '- [ ] !mar 5|\nnext', [{ type: ' ' }, { select: 18 }], '- [ ] !2026-03-05 \nnext|'],
    ['a month and day, then a word', '- [ ] !mar 5|', [{ type: ' x' }], '- [ ] !2026-03-05 x|'],
    ['punctuation after the token', '- [ ] call !tomorrow|', [{ type: '.' }, { key: 'Enter' }], '- [ ] call !tomorrow.\n- [ ] |'],
    ['a done task', '- [x] call !tomorrow|', [{ key: 'Enter' }], '- [x] call !tomorrow\n- [ ] |'],
    ['a fenced code block', '```\n- [ ] pay !today|\n```', [{ type: ' ' }, 'blur'], '```\n- [ ] pay !today |\n```'],
    ['inline code', '- [ ] pay `!today|`', [{ type: ' ' }, 'blur'], '- [ ] pay `!today |`'],
    ['an HTML comment', '<!--\n- [ ] pay !today|\n-->', [{ type: ' ' }, 'blur'], '<!--\n- [ ] pay !today |\n-->'],
    ['a line the change did not touch', '- [ ] a !today \n- [ ] b|', [{ type: 'x' }, 'blur'], '- [ ] a !today \n- [ ] bx|'],
    ['a relative token in a note as it was opened', '- [ ] a !today|', [{ select: 0 }, 'blur'], '|- [ ] a !today']
  ])('%s', async (_name, fixture, steps, expected) => {
    const view = await run(fixture, steps);
    expect(showState(view.state)).toBe(expected);
  });

  test.each<[string, string, Step[], string[]]>([
    [
      'a space after the token',
      '- [ ] pay !today|',
      [{ type: ' ' }],
      ['- [ ] pay !today |', '- [ ] pay !today|', '- [ ] pay !today |', '- [ ] pay !2026-03-28 |']
    ],
    [
      'Enter at the line end',
      '- [ ] pay !today|',
      [{ key: 'Enter' }],
      ['- [ ] pay !today\n- [ ] |', '- [ ] pay !today|', '- [ ] pay !today\n- [ ] |', '- [ ] pay !2026-03-28\n- [ ] |']
    ]
  ])('undo after a rewrite (%s) brings the token back once, and goes further back', async (_name, fixture, steps, states) => {
    const view = await run(fixture, steps);
    const seen: string[] = [];
    for (const step of ['undo', 'undo', 'redo', 'redo'] as const) {
      if (step === 'undo') undo(view);
      else redo(view);
      await settle();
      seen.push(showState(view.state));
    }
    expect(seen).toEqual(states);
  });

  test('the rewrite is dispatched on the state it scanned', async () => {
    const view = viewFor('- [ ] pay !today|');
    view.focus();
    view.dispatch(view.state.replaceSelection(' '), { userEvent: 'input.type' });
    // Another change before the deferred step: positions move with it.
    view.dispatch({ changes: { from: 0, insert: '\n' } });
    await settle();
    expect(showState(view.state)).toBe('\n- [ ] pay !2026-03-28 |');

    view.dispatch(view.state.replaceSelection('!today '), { userEvent: 'input.type' });
    // A new state swapped in before the deferred step is left alone. It keeps
    // the editor's extensions, so the timers the old plugins left find theirs.
    const swapped = stateFor('- [ ] b !today |');
    view.setState(swapped);
    await settle();
    expect(view.state).toBe(swapped);
  });

  test('on the short day itself the dates are local', async () => {
    vi.setSystemTime(Date.parse('2026-03-29T00:30:00+01:00'));
    const view = await run('- [ ] a !today|\n- [ ] b !tomorrow', [{ type: ' ' }, { select: 38 }, { type: ' ' }]);
    expect(showState(view.state)).toBe('- [ ] a !2026-03-29 \n- [ ] b !2026-03-30 |');
  });
});
