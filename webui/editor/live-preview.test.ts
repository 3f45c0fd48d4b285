import type { EditorState } from '@codemirror/state';
import { forceParsing, syntaxTree } from '@codemirror/language';
import { EditorView, type Decoration, type WidgetType } from '@codemirror/view';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { recordColor } from '../model/records';
import { dueRefreshEffect } from './due-dates';
import { livePreview, previewDecorations } from './live-preview';
import { applyEditingMode, type EditingMode } from './slots';
import { destroyViews, stateFor, viewFor } from './test-support';

interface MadeWith {
  kind: 'mark' | 'line' | 'replace' | 'widget';
  class?: string;
  widget?: WidgetType;
}

// The options of every decoration the editor makes, recorded by wrapping the
// factories before any module builds its own.
const madeWith = await vi.hoisted(async () => {
  const { Decoration } = await import('@codemirror/view');
  const made = new WeakMap<Decoration, MadeWith>();
  for (const kind of ['mark', 'line', 'replace', 'widget'] as const) {
    const make = Decoration[kind].bind(Decoration) as (options: Omit<MadeWith, 'kind'>) => Decoration;
    (Decoration as unknown as Record<string, unknown>)[kind] = (options: Omit<MadeWith, 'kind'>) => {
      const decoration = make(options);
      made.set(decoration, { kind, ...options });
      return decoration;
    };
  }
  return made;
});

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(Date.parse('2026-03-04T10:00:00Z'));
});
afterEach(() => {
  destroyViews();
  vi.useRealTimers();
});

interface Summary {
  /// Texts hidden without a widget.
  hidden: string[];
  /// Texts by mark class.
  marks: Record<string, string[]>;
  /// Line numbers by line class.
  lines: Record<string, number[]>;
  /// Widget class names with the text they stand in for.
  widgets: string[];
  atomic: string[];
}

function summarize(state: EditorState): Summary {
  const { decorations, atomic } = previewDecorations(state);
  const summary: Summary = { hidden: [], marks: {}, lines: {}, widgets: [], atomic: [] };
  const push = <T>(map: Record<string, T[]>, key: string, value: T) => (map[key] ??= []).push(value);
  const found: [number, number, Decoration][] = [];
  decorations.between(0, state.doc.length, (from, to, decoration) => {
    found.push([from, to, decoration]);
  });
  found.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
  for (const [from, to, decoration] of found) {
    const options = madeWith.get(decoration);
    if (!options) throw new Error('a decoration made outside the recorded factories');
    const text = state.sliceDoc(from, to);
    if (options.widget) summary.widgets.push(`${options.widget.constructor.name} ${JSON.stringify(text)}`);
    else if (options.kind === 'line') {
      for (const name of String(options.class).split(' ')) push(summary.lines, name, state.doc.lineAt(from).number);
    } else if (options.kind === 'replace') summary.hidden.push(text);
    else push(summary.marks, String(options.class), text);
  }
  atomic.between(0, state.doc.length, (from, to) => {
    summary.atomic.push(state.sliceDoc(from, to));
  });
  return summary;
}

const both: EditingMode[] = ['markdown', 'rich'];
const look = (doc: string, mode: EditingMode) => summarize(stateFor(doc, { mode }));

describe('inline formatting', () => {
  test.each([
    // [text, mode, mark class, texts with that class, hidden texts]
    ['**bold**', 'rich', 'cm-formatting-mark', undefined, ['**', '**']],
    // Each delimiter is dimmed once, not again by the lenient scan.
    ['**bold**', 'markdown', 'cm-formatting-mark', ['**', '**'], []],
    ['*it* __b__', 'markdown', 'cm-formatting-mark', ['*', '*', '__', '__'], []],
    ['**bold**', 'markdown', 'cm-lenient-strong', undefined, []],
    ['**bold **', 'markdown', 'cm-lenient-strong', ['bold '], []],
    ['**bold **', 'rich', 'cm-lenient-strong', ['bold '], ['**', '**']],
    ['snake_case_name', 'rich', 'cm-lenient-emphasis', ['case'], ['_', '_']],
    ['snake_case_name', 'markdown', 'cm-formatting-mark', ['_', '_'], []],
    ['~one~ ~~two~~', 'markdown', 'cm-strikethrough', ['one', 'two'], []],
    ['~one~ ~~two~~', 'rich', 'cm-strikethrough', ['two'], ['~~', '~~']],
    ['==mark== <U>under</U>', 'markdown', 'cm-formatting-mark', ['==', '==', '<U>', '</U>'], []],
    ['==mark== <U>under</U>', 'rich', 'cm-highlight', ['mark'], ['==', '==', '<U>', '</U>']],
    ['==mark== <U>under</U>', 'markdown', 'cm-underline', ['under'], []],
    ['a **x\ny ** b', 'rich', 'cm-lenient-strong', ['x\ny '], ['**', '**']],
    // A lone "**" reads as an empty pair of single stars.
    ['a **x\n\ny** b', 'rich', 'cm-lenient-strong', undefined, ['*', '*', '*', '*']],
    ['`**x**` ==y==', 'rich', 'cm-inline-code', ['`**x**`'], ['`', '`', '==', '==']],
    ['`**x**` ==y==', 'markdown', 'cm-formatting-mark', ['`', '`', '==', '=='], []],
    ['```\n**x** ~~y~~\n```', 'markdown', 'cm-strikethrough', undefined, []],
    ['<!-- **x** ==y== -->', 'rich', 'cm-comment', ['<!-- **x** ==y== -->'], []],
    ['a \\==b== c', 'markdown', 'cm-highlight', undefined, []],
    ['a **** b <u></u> ``', 'rich', 'cm-formatting-mark', undefined, ['**', '**', '<u>', '</u>', '`', '`']],
    ['- *a* item', 'markdown', 'cm-formatting-mark', ['*', '*'], []]
  ] as const)('%j in %s mode: %s', (doc, mode, className, texts, hidden) => {
    const summary = look(doc, mode);
    expect(summary.marks[className]).toEqual(texts);
    expect(summary.hidden).toEqual(hidden);
  });

  test('a hidden delimiter stays hidden with the cursor on it', () => {
    const view = viewFor('**b|old**', { mode: 'rich' });
    const before = view.plugin(livePreview)!.decorations;
    view.dispatch({ selection: { anchor: 1 } });
    expect(view.plugin(livePreview)!.decorations).toBe(before);
    expect(view.contentDOM.textContent).toBe('bold');
  });
});

describe('blocks', () => {
  test.each(both)('headings in %s mode', (mode) => {
    const summary = look('## Title\n\nText\n---', mode);
    if (mode === 'rich') {
      expect(summary.hidden).toEqual(['## ']);
      expect(summary.marks['cm-heading-marker cm-heading-marker-2']).toBeUndefined();
    } else {
      expect(summary.marks['cm-heading-marker cm-heading-marker-2']).toEqual(['## ']);
      expect(summary.marks['cm-heading-marker cm-heading-marker-3']).toEqual(['---']);
    }
  });

  test.each([
    ['---\n\n-----\n\n***\n\n___', ['DividerWidget "---"', 'DividerWidget "-----"'], [1, 3]],
    ['text\n---', ['DividerWidget "---"'], [2]],
    ['```\n---\n```', [], undefined]
  ])('dividers in %j', (doc, widgets, lines) => {
    const summary = look(doc, 'rich');
    expect(summary.widgets).toEqual(widgets);
    expect(summary.lines['cm-rich-divider-line']).toEqual(lines);
    expect(look(doc, 'markdown').widgets).toEqual([]);
  });

  test.each(both)('quotes, lists and code blocks in %s mode', (mode) => {
    const summary = look('> quoted\n>\n- item\n\n```js\nlet a;\n```', mode);
    expect(summary.lines['cm-blockquote-line']).toEqual([1, 2]);
    expect(summary.marks['cm-quote-marker']).toEqual(['>', '>']);
    expect(summary.marks['cm-quote-space']).toEqual([' ']);
    expect(summary.marks['cm-blockquote-content']).toEqual(['quoted']);
    expect(summary.marks['cm-list-marker']).toEqual(['-']);
    expect(summary.lines['cm-code-block-line']).toEqual([5, 6, 7]);
    expect(summary.lines['cm-code-block-line-first']).toEqual([5]);
    expect(summary.lines['cm-code-block-line-last']).toEqual([7]);
    expect(summary.marks['cm-code-block-text']).toEqual(['```js\nlet a;\n```']);
  });

  test('record blocks carry their colour and mark their fences, type and keys', () => {
    const summary = look('intro\n:::Book\ntitle: Dune\nfree text\n:::\nafter', 'markdown');
    expect(summary.lines['cm-record-source-line']).toEqual([2, 3, 4, 5]);
    expect(summary.lines['cm-record-source-line-first']).toEqual([2]);
    expect(summary.lines['cm-record-source-line-last']).toEqual([5]);
    expect(summary.marks['cm-record-fence-mark']).toEqual([':::', ':', ':::']);
    expect(summary.marks['cm-record-type-name']).toEqual(['Book']);
    expect(summary.marks['cm-record-field-key']).toEqual(['title']);
    const line = viewFor(':::book\n:::').contentDOM.querySelector('.cm-record-source-line');
    expect(line?.getAttribute('style')).toMatch(`--record-color: ${recordColor('book')}`);
  });

  test.each([
    ['# ', ['TitlePlaceholderWidget ""']],
    ['# a', []],
    ['# \n', []]
  ])('title placeholder for %j', (doc, widgets) => {
    expect(look(doc, 'markdown').widgets).toEqual(widgets);
  });
});

describe('tasks and due dates', () => {
  test('markdown mode marks the box and the done line', () => {
    const summary = look('- [x] done\n- [ ] open\n> - [X] quoted', 'markdown');
    expect(summary.lines['cm-task-line-checked']).toEqual([1, 3]);
    expect(summary.marks['cm-task-marker cm-task-marker-checked']).toEqual(['[x]', '[X]']);
    expect(summary.marks['cm-task-marker cm-task-marker-unchecked']).toEqual(['[ ]']);
    expect(summary.marks['cm-list-marker']).toEqual(['-', '-', '-']);
  });

  test('rich mode puts a checkbox in place of the marker and box', () => {
    const summary = look('- [x] done\n  1. [ ] open\n> - [ ] quoted', 'rich');
    expect(summary.widgets).toEqual([
      'TaskCheckboxWidget "- [x]"',
      'TaskCheckboxWidget "1. [ ]"',
      'TaskCheckboxWidget "[ ]"'
    ]);
    expect(summary.marks['cm-list-marker']).toEqual(['-']);
    expect(summary.lines['cm-task-line-checked']).toEqual([1]);
  });

  // An empty task has no task node in the syntax tree; it is a task all the same.
  test('an empty task is a task in both modes', () => {
    expect(look('- [ ]\n1. [x]\ntext', 'rich').widgets).toEqual(['TaskCheckboxWidget "- [ ]"', 'TaskCheckboxWidget "1. [x]"']);
    const markdown = look('- [ ]\n1. [x]\ntext', 'markdown');
    expect(markdown.marks['cm-task-marker cm-task-marker-unchecked']).toEqual(['[ ]']);
    expect(markdown.marks['cm-task-marker cm-task-marker-checked']).toEqual(['[x]']);
  });

  test.each(both)('due dates in %s mode', (mode) => {
    const summary = look(
      '- [ ] a !2026-03-05 x\n- [ ] b !tomorrow\n- [x] c !2026-03-09\n- [ ] `x !2026-03-06 y`\nd !2026-03-07\n\n' +
        '```\n- [ ] e !2026-03-08\n```\n<!--\n- [ ] f !2026-03-10\n-->',
      mode
    );
    expect(summary.widgets.filter((widget) => widget.startsWith('Due'))).toEqual([
      'DueLabelWidget "!2026-03-05"',
      'DueLabelWidget "!2026-03-09"'
    ]);
    expect(summary.marks['cm-task-due cm-task-due-near']).toEqual(['!tomorrow']);
    // Dates inside code are text: no label and no atomic range.
    expect(summary.atomic).toEqual(['!2026-03-05', '!2026-03-09']);
  });

  test('the preview is rebuilt when the parse reaches the text on show', () => {
    const doc = 'x\n\n'.repeat(20_000) + '```\n- [ ] a !2026-03-05\n```';
    const view = viewFor(doc);
    view.dispatch({ effects: EditorView.scrollIntoView(doc.length) });
    const atomic = () => {
      const found: string[] = [];
      view.plugin(livePreview)!.atomic.between(0, doc.length, (from, to) => {
        found.push(view.state.sliceDoc(from, to));
      });
      return found;
    };
    // Not parsed that far yet: the fence is unknown.
    expect(syntaxTree(view.state).length).toBeLessThan(doc.length);
    expect(atomic()).toEqual(['!2026-03-05']);
    forceParsing(view, doc.length, 10_000);
    expect(atomic()).toEqual([]);
    expect(view.contentDOM.querySelector('.cm-code-block-line')).not.toBeNull();
  });

  test('labels show the urgency; a done task keeps its label with the done class', () => {
    const view = viewFor('- [ ] a !2026-03-05\n- [x] b !2026-03-09\n- [ ] c !2026-03-01');
    const labels = [...view.contentDOM.querySelectorAll('.cm-task-due-label')].map((label) => [
      label.className,
      label.textContent
    ]);
    expect(labels).toEqual([
      ['cm-task-due cm-task-due-near cm-task-due-label', '!tomorrow'],
      ['cm-task-due cm-task-due-done cm-task-due-label', '!Mar 9'],
      ['cm-task-due cm-task-due-overdue cm-task-due-label', '!Mar 1']
    ]);
  });

  test('a press on a label puts the cursor after the date', () => {
    const view = viewFor('- [ ] a !2026-03-05 x|');
    view.contentDOM.querySelector('.cm-task-due-label')!.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    expect(view.state.selection.main.head).toBe(19);
  });

  test('the refresh effect and the mode rebuild the decorations; the next day changes the label', () => {
    const view = viewFor('- [ ] a !2026-03-05');
    const label = () => view.contentDOM.querySelector('.cm-task-due-label')?.textContent;
    expect(label()).toBe('!tomorrow');
    vi.setSystemTime(Date.parse('2026-03-05T00:00:01Z'));
    view.dispatch({ selection: { anchor: 1 } });
    expect(label()).toBe('!tomorrow');
    view.dispatch({ effects: dueRefreshEffect.of(null) });
    expect(label()).toBe('!today');
    applyEditingMode(view, 'rich');
    expect(view.contentDOM.querySelector('.cm-task-checkbox-widget')).not.toBeNull();
  });
});

describe('the task checkbox', () => {
  test.each([
    ['- [ ] buy milk', '- [X] buy milk', 'Mark task complete'],
    ['- [x] buy milk', '- [ ] buy milk', 'Mark task incomplete']
  ])('a click on %j', (doc, expected, label) => {
    const view = viewFor(doc, { mode: 'rich' });
    const input = view.contentDOM.querySelector<HTMLInputElement>('.cm-task-checkbox-widget input')!;
    expect(input.getAttribute('aria-label')).toBe(label);
    input.click();
    expect(view.state.doc.toString()).toBe(expected);
    expect(view.state.selection.main.head).toBe(6);
  });

  test('is disabled on a read-only text and changes nothing', () => {
    const view = viewFor('- [ ] a', { mode: 'rich', readOnly: true });
    const input = view.contentDOM.querySelector<HTMLInputElement>('.cm-task-checkbox-widget input')!;
    expect(input.disabled).toBe(true);
    input.dispatchEvent(new Event('touchstart', { bubbles: true, cancelable: true }));
    expect(view.state.doc.toString()).toBe('- [ ] a');
  });
});
