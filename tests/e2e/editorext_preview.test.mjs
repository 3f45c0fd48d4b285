// The editor's completion lists, due dates and live preview in Chromium with
// a real editor view and the theme's custom properties.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { frames, openEditorFixture } from '../../webui/editor/fixtures/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const shots = process.env.SOLVANE_SCREENSHOTS;

// The light theme's custom properties, put on the root of the fixture page.
async function themeProperties() {
  const css = await readFile(path.join(here, '../../webui/styles/global.css'), 'utf8');
  const block = /\n\.workspace \{([^}]*)\}/.exec(css)[1];
  return `:root {${block.split('\n').filter((line) => line.trim().startsWith('--')).join('\n')}}`;
}

let fixture;
before(async () => {
  fixture = await openEditorFixture({ width: 900, height: 700 });
  await fixture.page.addStyleTag({ content: await themeProperties() });
});
after(() => fixture?.close());

async function load(doc, options = {}) {
  const { page } = fixture;
  await page.evaluate(
    ([text, opts]) => {
      const { view, load } = window.editorFixture;
      load(text, opts);
      view.focus();
    },
    [doc, options]
  );
  await frames(page, 3);
}

// The completion list takes keys once it is open, not waiting for results,
// and open for the library's interaction delay (75 ms by default): the state
// its accept command reads.
function completionAcceptsKeys(page) {
  return page.waitForFunction(() => {
    const { state } = window.editorFixture.view;
    const completion = state.values.find((value) => value && typeof value === 'object' && 'active' in value && 'open' in value);
    const open = completion?.open;
    return open && !open.disabled && open.selected >= 0 && Date.now() - open.timestamp >= 75;
  });
}

const docText = () => fixture.page.evaluate(() => window.editorFixture.view.state.doc.toString());

describe('completion', () => {
  test('"/" opens the command list with its footer; typing narrows it and Enter applies', async () => {
    const { page } = fixture;
    await load('');
    await page.keyboard.type('/');
    await page.waitForSelector('.cm-tooltip-autocomplete .cm-record-completion-hints');
    const list = await page.evaluate(() => {
      const tooltip = document.querySelector('.cm-tooltip-autocomplete');
      return {
        rows: tooltip.querySelectorAll('li').length,
        selected: tooltip.querySelector('li[aria-selected]')?.textContent,
        width: tooltip.querySelector('ul').getBoundingClientRect().width,
        hints: [...tooltip.querySelectorAll('.cm-record-completion-hint')].map((hint) => hint.textContent)
      };
    });
    assert.equal(list.rows, 12, 'at most twelve rows rendered');
    assert.equal(list.selected, 'H1H1 HeaderLarge section heading');
    assert.ok(list.width >= 300, `list ${list.width}px wide`);
    assert.deepEqual(list.hints, ['↵add', '↑↓choose', 'escclose']);
    if (shots) await page.screenshot({ path: path.join(shots, 'editorext-slash.png') });
    // "Todo" stays for its alias "checkbox".
    await page.keyboard.type('bo');
    await page.waitForFunction(() => document.querySelectorAll('.cm-tooltip-autocomplete li').length === 2);
    await completionAcceptsKeys(page);
    await page.keyboard.press('Enter');
    assert.equal(await docText(), '****');
    await page.keyboard.type('x');
    assert.equal(await docText(), '**x**');
  });

  test('":::" offers the record types and inserts a template', async () => {
    const { page } = fixture;
    await load('');
    await page.keyboard.type(':::qu');
    await page.waitForFunction(() => document.querySelector('.cm-tooltip-autocomplete li')?.textContent?.startsWith('quote'));
    await completionAcceptsKeys(page);
    await page.keyboard.press('Enter');
    assert.equal(await docText(), ':::quote\nauthor: \nbook: \npage: \n:::');
    const lines = await page.evaluate(() => document.querySelectorAll('.cm-record-source-line').length);
    assert.equal(lines, 5);
  });
});

describe('due dates and rich text', () => {
  test('a relative date becomes a label once a space follows it', async () => {
    const { page } = fixture;
    await load('');
    await page.keyboard.type('- [ ] call !tomorrow x');
    const expected = await page.evaluate(() => {
      const date = new Date();
      date.setDate(date.getDate() + 1);
      const pad = (n) => String(n).padStart(2, '0');
      return `- [ ] call !${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())} x`;
    });
    assert.equal(await docText(), expected);
    const label = await page.evaluate(() => {
      const element = document.querySelector('.cm-task-due-label');
      return { text: element?.textContent, background: element && getComputedStyle(element).backgroundColor };
    });
    assert.equal(label.text, '!tomorrow');
    assert.notEqual(label.background, 'rgba(0, 0, 0, 0)');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Backspace');
    assert.equal(await docText(), '- [ ] call  x');
  });

  test('rich mode hides delimiters, draws checkboxes and dividers; Markdown mode hangs heading marks', async () => {
    const { page } = fixture;
    const doc = '## Title\n\n- [ ] task\n\n---\n\nsome **bold** and ==marked== text';
    await load(doc, { editingMode: 'rich' });
    const rich = await page.evaluate(() => {
      const { view } = window.editorFixture;
      const lines = [...view.contentDOM.querySelectorAll('.cm-line')].map((line) => line.textContent);
      const divider = view.contentDOM.querySelector('.cm-rich-divider').getBoundingClientRect();
      return { lines, divider: { width: divider.width, height: divider.height } };
    });
    assert.deepEqual(rich.lines, ['Title', '', ' task', '', '', '', 'some bold and marked text']);
    assert.equal(rich.divider.height, 1);
    assert.ok(rich.divider.width > 400);
    if (shots) await page.screenshot({ path: path.join(shots, 'editorext-rich.png') });
    await page.click('.cm-task-checkbox-widget input');
    assert.equal(await docText(), doc.replace('[ ]', '[X]'));

    await load(doc);
    const marker = await page.evaluate(() => {
      const { view } = window.editorFixture;
      const mark = view.contentDOM.querySelector('.cm-heading-marker-2').getBoundingClientRect();
      const title = view.coordsAtPos(3);
      return { markRight: mark.right, titleLeft: title.left, contentLeft: view.contentDOM.getBoundingClientRect().left };
    });
    assert.ok(marker.markRight <= marker.contentLeft + 30, 'the mark hangs left of the text column');
    assert.ok(marker.titleLeft - marker.markRight < 20);
    if (shots) await page.screenshot({ path: path.join(shots, 'editorext-markdown.png') });
  });
});
