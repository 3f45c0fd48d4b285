import { afterEach, describe, expect, test } from 'vitest';
import { destroyViews, parseFixture, pressKey, showState, viewFor } from './test-support';

afterEach(destroyViews);

const tables: [key: string, rows: [fixture: string, expected: string][]][] = [
  [
    'Mod-Shift-Enter',
    [
      ['- [ ] buy| milk', '- [X] buy| milk'],
      ['- [X] buy| milk', '- [ ] buy| milk'],
      ['1. [x] a|', '1. [ ] a|'],
      ['> - [ ] quo|ted', '> - [X] quo|ted'],
      ['- [ ] a|b|', '- [X] a|b|'],
      ['- [ ] a|\n- [x] b|', '- [X] a|\n- [ ] b|'],
      ['  no|tes', '  notes\n  - [ ] |'],
      ['|', '- [ ] |'],
      ['  |', '  - [ ] |'],
      ['a|\nb|', 'a\n- [ ] |\nb\n- [ ] |']
    ]
  ],
  [
    'Mod-Shift-o',
    [
      ['- [x] a\n- [ ] b|\n- [x] c\n- [ ] d', '«- [ ] b\n- [ ] d\n- [x] a\n- [x] c»'],
      ['«- [x] a\ntext\n- [ ] b»', '«text\n- [ ] b\n- [x] a»'],
      ['«- [x] a\n- [ ] b\n»c', '«- [ ] b\n- [x] a»\nc'],
      ['- [ ] a|\n- [x] b', '- [ ] a|\n- [x] b'],
      ['- [x] a|', '- [x] a|'],
      ['intro|\n- [x] a\n- [ ] b', 'intro|\n- [x] a\n- [ ] b']
    ]
  ]
];

describe.each(tables)('%s', (key, rows) => {
  test.each(rows)('%j', (fixture, expected) => {
    for (const mode of ['markdown', 'rich'] as const) {
      const view = viewFor(fixture, { mode });
      expect(pressKey(view, key)).toBe(true);
      expect(showState(view.state)).toBe(expected);
    }
  });

  test.each(rows)('read-only %j', (fixture) => {
    const view = viewFor(fixture, { readOnly: true });
    pressKey(view, key);
    expect(view.state.doc.toString()).toBe(parseFixture(fixture).doc);
  });
});

test('the task toggle is caught by its physical key on other layouts', () => {
  const view = viewFor('- [ ] a|');
  const event = new KeyboardEvent('keydown', { key: 'Unidentified', code: 'Enter', ctrlKey: true, shiftKey: true, cancelable: true });
  view.contentDOM.dispatchEvent(event);
  expect(view.state.doc.toString()).toBe('- [X] a');
  expect(event.defaultPrevented).toBe(true);
});

describe('the reorder button', () => {
  const button = (view: ReturnType<typeof viewFor>) =>
    view.dom.querySelector<HTMLButtonElement>('.cm-todo-reorder-tooltip > button.cm-todo-reorder-button');

  test('stands over a selection whose done tasks would move, and moves them', () => {
    const view = viewFor('«- [x] a\n- [ ] b»');
    const shown = button(view)!;
    expect([shown.type, shown.textContent]).toEqual(['button', 'Move Todo to the Top']);
    const press = new MouseEvent('mousedown', { bubbles: true, cancelable: true });
    shown.dispatchEvent(press);
    expect(press.defaultPrevented).toBe(true);
    shown.click();
    expect(showState(view.state)).toBe('«- [ ] b\n- [x] a»');
    expect(button(view)).toBeNull();
  });

  test.each(['- [x] a|\n- [ ] b', '«- [ ] a\n- [x] b»', '«- [x] a»'])('is not shown for %j', (fixture) => {
    expect(button(viewFor(fixture))).toBeNull();
  });
});
