import { afterEach, describe, expect, test } from 'vitest';
import { destroyViews, keyPressTests, parsedViewFor, pressKey, showState } from './test-support';

afterEach(destroyViews);

type Row = [fixture: string, markdown: string, rich: string];

// Each row presses the key in Markdown mode and in rich mode; a read-only
// view keeps its text and may only move the cursor.
function keyTable(key: string, rows: Row[]) {
  describe.each(rows)(`${key} on %j`, (fixture, markdown, rich) => keyPressTests(key, fixture, markdown, rich, { mode: 'rich' }));
}

describe('Enter', () =>
  keyTable('Enter', [
    ['- [ ] a|', '- [ ] a\n- [ ] |', '- [ ] a\n- [ ] |'],
    ['- a|', '- a\n- |', '- a\n- |'],
    ['1. a|', '1. a\n2. |', '1. a\n2. |'],
    ['> q|', '> q\n> |', '> q\n> |'],
    ['- |', '|', '|'],
    ['ab|', 'ab\n|', 'ab\n|'],
    ['**foo|bar**', '**foo\n|bar**', '**foo**\n**|bar**'],
    ['**|**', '**\n|**', '\n**|**'],
    ['x **|** y', 'x **\n|** y', 'x ****\n**|** y'],
    ['==a|b==', '==a\n|b==', '==a==\n==|b=='],
    ['<u>a|b</u>', '<u>a\n|b</u>', '<u>a</u>\n<u>|b</u>'],
    ['<U>|</U>', '<U>\n  |</U>', '\n<U>|</U>'],
    ['*a|b*', '*a\n|b*', '*a*\n*|b*']
  ]));

describe('Backspace', () =>
  keyTable('Backspace', [
    ['- |', '|', '|'],
    ['> |', '|', '|'],
    ['- a\n  - |', '- a\n  |', '- a\n  |'],
    ['ab|', 'a|', 'a|']
  ]));

describe('Shift-Enter', () =>
  keyTable('Shift-Enter', [
    ['```\ncode|', '```\ncode\n|', '```\ncode\n```\n|'],
    ['```\n|', '```\n\n|', '```\n```\n|'],
    ['~~~~\nco|de', '~~~~\nco\n|de', '~~~~\nco\n~~~~\n|de'],
    ['```\nco|de\n```', '```\nco\n|de\n```', '```\ncode\n```\n|'],
    ['```\nco|de\n```\nafter', '```\nco\n|de\n```\nafter', '```\ncode\n```\n|after'],
    ['```\na\n``\nb|', '```\na\n``\nb\n|', '```\na\n``\nb\n```\n|'],
    ['text|', 'text\n|', 'text\n|'],
    ['```\na\n```\nte|xt', '```\na\n```\nte\n|xt', '```\na\n```\nte\n|xt']
  ]));

describe('ArrowRight', () =>
  keyTable('ArrowRight', [
    ['**bold|**', '**bold*|*', '**bold**|'],
    ['**bold*|*', '**bold**|', '**bold**|'],
    ['**bo|ld**', '**bol|d**', '**bol|d**'],
    ['|**bold**', '*|*bold**', '*|*bold**'],
    ['*it|*', '*it*|', '*it*|'],
    ['`code|` x', '`code`| x', '`code`| x'],
    ['**|**', '***|*', '****|'],
    ['<u>x|</u>', '<u>x<|/u>', '<u>x</u>|'],
    ['<u>x</u>|</u>', '<u>x</u><|/u>', '<u>x</u><|/u>'],
    ['**a\n\nb|**', '**a\n\nb*|*', '**a\n\nb*|*'],
    ['**a\nb|**', '**a\nb*|*', '**a\nb**|']
  ]));

test('the cursor move out of a closed block works on a read-only view', () => {
  const view = parsedViewFor('```\nco|de\n```\nafter', { mode: 'rich', readOnly: true });
  pressKey(view, 'Shift-Enter');
  expect(showState(view.state)).toBe('```\ncode\n```\n|after');
});
