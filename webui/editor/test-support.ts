// Helpers of the editor's tests. Fixtures mark the selection in the text:
// "|" is a cursor, "«" the anchor and "»" the head of a range.
import { EditorSelection, EditorState, type SelectionRange } from '@codemirror/state';
import { forceParsing } from '@codemirror/language';
import { EditorView, runScopeHandlers } from '@codemirror/view';
import { expect, test } from 'vitest';
import type { CommandTarget } from './formatting';
import { readOnlyExtension, readOnlySlot, type EditingMode } from './slots';
import { createEditorState, type EditorOptions } from './state';

export function parseFixture(fixture: string): { doc: string; selection: EditorSelection } {
  let doc = '';
  const ranges: SelectionRange[] = [];
  let anchor = -1;
  let head = -1;
  for (const char of fixture) {
    if (char === '|') ranges.push(EditorSelection.cursor(doc.length));
    else if (char === '«') anchor = doc.length;
    else if (char === '»') head = doc.length;
    else doc += char;
    if (anchor >= 0 && head >= 0) {
      ranges.push(EditorSelection.range(anchor, head));
      anchor = head = -1;
    }
  }
  ranges.sort((a, b) => a.from - b.from);
  return { doc, selection: EditorSelection.create(ranges.length ? ranges : [EditorSelection.cursor(0)]) };
}

export function showState(state: EditorState): string {
  const marks: { pos: number; mark: string }[] = [];
  for (const range of state.selection.ranges) {
    if (range.empty) marks.push({ pos: range.head, mark: '|' });
    else marks.push({ pos: range.anchor, mark: '«' }, { pos: range.head, mark: '»' });
  }
  marks.sort((a, b) => b.pos - a.pos);
  let text = state.doc.toString();
  for (const { pos, mark } of marks) text = text.slice(0, pos) + mark + text.slice(pos);
  return text;
}

export interface FixtureOptions extends Partial<Omit<EditorOptions, 'doc' | 'selection'>> {
  mode?: EditingMode;
  readOnly?: boolean;
}

export function stateFor(fixture: string, options: FixtureOptions = {}): EditorState {
  const { doc, selection } = parseFixture(fixture);
  const extraExtensions = [...(options.extraExtensions ?? [])];
  if (selection.ranges.length > 1) extraExtensions.push(EditorState.allowMultipleSelections.of(true));
  let state = createEditorState({
    ...options,
    doc,
    selection,
    editingMode: options.mode ?? options.editingMode,
    extraExtensions
  });
  if (options.readOnly) state = state.update({ effects: readOnlySlot.reconfigure(readOnlyExtension(true)) }).state;
  return state;
}

/// A command target over a bare state.
export function targetFor(fixture: string, options: FixtureOptions = {}): CommandTarget & { focus(): void } {
  const target = {
    state: stateFor(fixture, options),
    dispatch(tr: { state: EditorState }) {
      target.state = tr.state;
    },
    focus() {}
  };
  return target;
}

let stubbed = false;

/// jsdom has no layout; a view measures text ranges (its caret after a
/// change, its selection): they measure as empty.
export function stubLayout() {
  if (stubbed) return;
  stubbed = true;
  const rect = { left: 0, right: 0, top: 0, bottom: 0, width: 0, height: 0, x: 0, y: 0, toJSON() {} };
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => rect as DOMRect;
}

const views: EditorView[] = [];

export function viewFor(fixture: string, options: FixtureOptions = {}): EditorView {
  stubLayout();
  const view = new EditorView({ state: stateFor(fixture, options), parent: document.body });
  views.push(view);
  return view;
}

/// A view whose whole text is parsed: keys that indent or close blocks read
/// the syntax tree, and on a loaded machine the parser's time slice can end
/// before even a small text is parsed.
export function parsedViewFor(fixture: string, options: FixtureOptions = {}): EditorView {
  const view = viewFor(fixture, options);
  forceParsing(view, view.state.doc.length, 10_000);
  return view;
}

/// Registers the tests of pressing `key` on `fixture`: the text and selection
/// it leaves in Markdown and in rich mode, and a read-only view (opened with
/// `readOnlyOptions`) that keeps its text.
export function keyPressTests(key: string, fixture: string, markdown: string, rich: string, readOnlyOptions: FixtureOptions = {}) {
  test.each([
    ['markdown', markdown],
    ['rich', rich]
  ] as const)('in %s mode', (mode, expected) => {
    const view = parsedViewFor(fixture, { mode });
    pressKey(view, key);
    expect(showState(view.state)).toBe(expected);
  });
  test('read-only', () => {
    const view = parsedViewFor(fixture, { ...readOnlyOptions, readOnly: true });
    pressKey(view, key);
    expect(view.state.doc.toString()).toBe(parseFixture(fixture).doc);
  });
}

export function destroyViews() {
  for (const view of views.splice(0)) view.destroy();
}

/// Presses a key given in the library's notation ("Mod-Shift-x", "Enter")
/// through the view's key bindings; returns whether a binding handled it.
export function pressKey(view: EditorView, name: string): boolean {
  const parts = name.split('-');
  let key = parts.pop()!;
  if (key === '') key = '-';
  const mods = new Set(parts);
  const shift = mods.has('Shift');
  const code = key.length === 1 ? (/[a-z]/i.test(key) ? `Key${key.toUpperCase()}` : '') : key;
  const event = new KeyboardEvent('keydown', {
    key: shift && key.length === 1 ? key.toUpperCase() : key,
    code,
    ctrlKey: mods.has('Mod') || mods.has('Ctrl'),
    altKey: mods.has('Alt'),
    shiftKey: shift,
    bubbles: true,
    cancelable: true
  });
  // The library reads the key code to find the unshifted key.
  const keyCode = key.length === 1 ? key.toUpperCase().charCodeAt(0) : key === 'Enter' ? 13 : 0;
  Object.defineProperty(event, 'keyCode', { value: keyCode });
  return runScopeHandlers(view, event, 'editor');
}
