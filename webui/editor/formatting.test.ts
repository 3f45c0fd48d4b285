import { afterEach, describe, expect, test } from 'vitest';
import { runMarkdownAction } from './actions';
import { destroyViews, keyPressTests, pressKey, showState, targetFor, viewFor } from './test-support';

afterEach(destroyViews);

type Row = [key: string, fixture: string, markdown: string, rich?: string];

// Each row runs in Markdown mode, in rich mode (the last column when it
// differs) and on a read-only view, which keeps its text.
function keyTable(rows: Row[]) {
  describe.each(rows)('%s on %j', (key, fixture, markdown, rich = markdown) => keyPressTests(key, fixture, markdown, rich));
}

describe('bold', () =>
  keyTable([
    ['Mod-b', 'foo|', 'foo**|**'],
    ['Mod-b', 'foo**|**', 'foo|'],
    ['Mod-b', '**foo|bar**', '**foo**|bar'],
    ['Mod-b', '**|foobar**', '|foobar'],
    ['Mod-b', '**foobar|**', '**foobar**|'],
    ['Mod-b', '**foo «bar» baz**', '**foo** «bar» **baz**'],
    ['Mod-b', '**«foo bar» baz**', '«foo bar» **baz**'],
    ['Mod-b', '«**foo**»', '«foo»'],
    ['Mod-b', '**«foo»**', '«foo»'],
    ['Mod-b', 'a «foo» b', 'a **«foo»** b'],
    ['Mod-b', 'a »foo« b', 'a **»foo«** b'],
    ['Mod-b', 'a| b|', 'a**|** b**|**'],
    ['Mod-b', '«a\nb»', '**«a\nb»**']
  ]));

describe('other inline formats', () =>
  keyTable([
    ['Mod-i', '*it|al*', '*it*|al'],
    ['Mod-i', '**bo|ld**', '**bo*|*ld**'],
    ['Mod-i', '\\*a|b*', '\\*a*|*b*'],
    ['Mod-i', '\\\\*a|b*', '\\\\*a*|b'],
    ['Mod-i', '* it|em*', '* it*|*em*'],
    ['Mod-u', 'a|', 'a<u>|</u>'],
    ['Mod-u', '<u>te|xt</u>', '<u>te<u>|</u>xt</u>'],
    ['Mod-u', '<u>|</u>', '|'],
    ['Mod-u', '«<u>x</u>»', '«x»'],
    ['Mod-e', 'a|', 'a`|`'],
    ['Mod-e', '`co|de`', '`co`|de'],
    ['Mod-Shift-x', '«a»', '~~«a»~~'],
    ['Mod-Shift-h', '==a|b==', '==a==|b']
  ]));

describe('select line', () => {
  test.each([
    ['ab|c\nd|ef', '«abc»\n«def»'],
    ['«a\nb»c', 'a\n«bc»']
  ])('%j', (fixture, expected) => {
    for (const readOnly of [false, true]) {
      const view = viewFor(fixture, { readOnly });
      expect(pressKey(view, 'Mod-l')).toBe(true);
      expect(showState(view.state)).toBe(expected);
    }
  });
});

test('bold at a cursor, then typing, gives bold text', () => {
  const view = viewFor('say |');
  pressKey(view, 'Mod-b');
  view.dispatch(view.state.replaceSelection('hi'));
  expect(showState(view.state)).toBe('say **hi|**');
  pressKey(view, 'Mod-b');
  expect(showState(view.state)).toBe('say **hi**|');
});

test('formatting commands tag their transactions', () => {
  const target = targetFor('a «b» c');
  const events: boolean[] = [];
  const dispatch = target.dispatch;
  target.dispatch = (tr) => {
    events.push(tr.isUserEvent('input.markdown-format') && tr.scrollIntoView);
    dispatch(tr);
  };
  for (const action of ['bold', 'heading1', 'bullet', 'codeblock']) runMarkdownAction(target as never, action);
  expect(events).toEqual([true, true, true, true]);
});

describe('format actions', () => {
  test.each([
    ['heading2', '# Tit|le', '## Tit|le'],
    ['heading2', '## Title|', 'Title|'],
    ['heading2', '### Tit|le', '## Tit|le'],
    ['heading2', '«## a\nb»', '«## a\n## b»'],
    ['heading1', '#hash|tag', '# #hash|tag'],
    ['bullet', '«- a\nb»', '- «- a\n- b»'],
    ['bullet', '«- a\n- b»', '«a\nb»'],
    ['bullet', '|', '- |'],
    ['todo', 'task|', '- [ ] task|'],
    ['quote', '> q|', 'q|'],
    ['codeblock', 'text|', 'text\n```\n|\n```'],
    ['codeblock', '  |', '```\n|\n```'],
    ['codeblock', 'a «sel» b', 'a ```\n«sel»\n``` b'],
    ['record', 'a|', 'a\n:::|'],
    ['record', '|', ':::|'],
    ['indent', 'a|', '  a|'],
    ['outdent', '  a|', 'a|'],
    ['strikethrough', '«x»', '~~«x»~~'],
    ['highlight', '«x»', '==«x»=='],
    ['code', '«x»', '`«x»`'],
    ['underline', '«x»', '<u>«x»</u>'],
    ['italic', '«x»', '*«x»*']
  ])('%s on %j', (action, fixture, expected) => {
    for (const mode of ['markdown', 'rich'] as const) {
      const view = viewFor(fixture, { mode });
      expect(runMarkdownAction(view, action)).toBe(true);
      expect(showState(view.state)).toBe(expected);
    }
  });

  test('an unknown action does nothing but reports false', () => {
    const view = viewFor('a|');
    expect(runMarkdownAction(view, 'toString')).toBe(false);
    expect(runMarkdownAction(view, 'blink')).toBe(false);
    expect(showState(view.state)).toBe('a|');
  });

  test.each(['bold', 'heading1', 'bullet', 'codeblock', 'record', 'indent', 'outdent'])(
    '%s changes nothing on a read-only view',
    (action) => {
      const view = viewFor('  a|', { readOnly: true });
      expect(runMarkdownAction(view, action)).toBe(true);
      expect(view.state.doc.toString()).toBe('  a');
    }
  );
});

// Tab nests a list item at the content column of the item above it, as
// other Markdown readers nest it; Shift-Tab takes it back to its parent's.
describe('list indent', () =>
  keyTable([
    ['Tab', '1. alpha\n2. be|ta', '1. alpha\n   2. be|ta'],
    ['Tab', '- alpha\n- be|ta', '- alpha\n  - be|ta'],
    ['Tab', '10. alpha\n11. |beta', '10. alpha\n    11. |beta'],
    ['Tab', '1. alpha\n   - a\n2. b|', '1. alpha\n   - a\n   2. b|'],
    ['Tab', '- [ ] alpha\n- [ ] be|ta', '- [ ] alpha\n  - [ ] be|ta'],
    ['Tab', '1. a\n«2. b\n3. c»', '1. a\n   «2. b\n   3. c»'],
    ['Tab', 'plain|', '  plain|'],
    ['Shift-Tab', '1. alpha\n   2. be|ta', '1. alpha\n2. be|ta'],
    ['Shift-Tab', '- a\n  - b\n    - c|', '- a\n  - b\n  - c|']
  ]));
