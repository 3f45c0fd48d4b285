import { EditorSelection } from '@codemirror/state';
import { afterEach, describe, expect, it } from 'vitest';
import { foldedRuns, longLineEnds, longLineLimit, withoutLongLines } from './long-lines';
import { destroyViews, stateFor, viewFor } from './test-support';

afterEach(destroyViews);

const long = 'x'.repeat(longLineLimit * 5);
const note = `# Pasted\n\n${long}\nlast line`;
const lineFrom = note.indexOf(long);
const lineTo = lineFrom + long.length;

describe('folding the middle of a very long line', () => {
  it.each([
    ['a cursor at the top', [0], [[lineFrom + longLineEnds, lineTo - longLineEnds]]],
    ['a cursor in the middle', [lineFrom + 50_000], [[lineFrom + longLineEnds, lineFrom + 49_000], [lineFrom + 51_000, lineTo - longLineEnds]]],
    ['a cursor near the line end', [lineTo - 10], [[lineFrom + longLineEnds, lineTo - longLineEnds]]]
  ])('folds the runs away from the line ends and from %s', (_, cursors, runs) => {
    const state = stateFor(note).update({ selection: EditorSelection.create(cursors.map((at) => EditorSelection.cursor(at))) }).state;
    expect(foldedRuns(state, 0, state.doc.length).map((run) => [run.from, run.to])).toEqual(runs);
  });

  it('leaves lines up to the limit alone, and never splits a surrogate pair', () => {
    expect(foldedRuns(stateFor(`${'y'.repeat(longLineLimit)}\n`), 0, longLineLimit + 1)).toEqual([]);
    const pairs = '😀'.repeat(longLineLimit);
    const [run] = foldedRuns(stateFor(`a${pairs}`), 0, pairs.length + 1);
    expect([run.from % 2, run.to % 2]).toEqual([1, 1]);
  });

  it('leaves the long lines out of the ranges the line-reading views scan', () => {
    const { doc } = stateFor(`${long}\n# Title\n${long}`);
    const title = long.length + 1;
    expect(withoutLongLines(doc, [{ from: 0, to: doc.length }])).toEqual([{ from: title, to: title + 7 }]);
    expect(withoutLongLines(doc, [{ from: title, to: title + 3 }])).toEqual([{ from: title, to: title + 3 }]);
    expect(withoutLongLines(stateFor(note).doc, [{ from: 0, to: note.length }])).toEqual([{ from: 0, to: lineFrom - 1 }, { from: lineTo + 1, to: note.length }]);
  });

  it('draws a few thousand characters of the line while the text stays whole and typing at its end lands there', () => {
    const view = viewFor(note);
    expect(view.contentDOM.textContent!.length).toBeLessThan(3 * longLineEnds + 200);
    expect(view.contentDOM.querySelector('.cm-long-line-fold')?.textContent).toContain((long.length - 2 * longLineEnds).toLocaleString('en'));
    view.dispatch({ selection: { anchor: lineTo } });
    view.dispatch(view.state.replaceSelection('!'));
    expect(view.state.doc.toString()).toBe(`# Pasted\n\n${long}!\nlast line`);
    const cursor = view.state.selection.main.head;
    expect(foldedRuns(view.state, 0, view.state.doc.length).some((run) => run.from <= cursor && run.to >= cursor - 1)).toBe(false);
  });
});
